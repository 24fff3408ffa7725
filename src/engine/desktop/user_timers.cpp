/*
 * Replaces a prefix's set of transient systemd user timers by talking to the user's service
 * manager over D-Bus. ReplaceNow does the whole job on the calling thread: connect, list the
 * loaded units, stop those with the prefix, then start the new timers. Replace only stores a set
 * for the Work thread, which runs ReplaceNow without holding the mutex. The mutex guards the
 * pending set and the busy and quit flags, and one condition variable announces changes to both
 * the worker and WaitIdle.
 */
#include "engine/desktop/user_timers.h"

#include <cmath>
#include <ctime>
#include <filesystem>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/desktop/session_bus.h"

namespace engine {

namespace {

constexpr const char* kManagerName = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManagerInterface = "org.freedesktop.systemd1.Manager";

DBusMessage* ManagerCall(const char* method) {
    return dbus_message_new_method_call(kManagerName, kManagerPath, kManagerInterface, method);
}

void AppendStrings(DBusMessageIter& iter, const std::vector<std::string>& list) {
    DBusMessageIter array;
    dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "s", &array);
    for (const std::string& s : list) {
        AppendString(array, s);
    }
    dbus_message_iter_close_container(&iter, &array);
}

/// One (sv) entry of a unit's properties; `write` appends the value inside its variant.
template <typename Write>
void AppendProperty(DBusMessageIter& properties, const char* name, const char* signature, Write&& write) {
    DBusMessageIter entry;
    DBusMessageIter variant;
    // Containers nest as struct, then variant, and must be closed in the reverse order. The write
    // callback has to append exactly one value of the given signature, or the message no longer
    // matches what the variant declares.
    dbus_message_iter_open_container(&properties, DBUS_TYPE_STRUCT, nullptr, &entry);
    AppendString(entry, name);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    write(variant);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&properties, &entry);
}

void AppendTextProperty(DBusMessageIter& properties, const char* name, const std::string& value) {
    AppendProperty(properties, name, "s", [&](DBusMessageIter& v) { AppendString(v, value); });
}

void AppendBoolProperty(DBusMessageIter& properties, const char* name, bool value) {
    // libdbus reads a boolean through a pointer to the wider dbus_bool_t, so the address of a C++
    // bool would not do.
    const dbus_bool_t b = value ? TRUE : FALSE;
    AppendProperty(properties, name, "b",
                   [&](DBusMessageIter& v) { dbus_message_iter_append_basic(&v, DBUS_TYPE_BOOLEAN, &b); });
}

/// StartTransientUnit(name, mode, properties a(sv), auxiliary units a(sa(sv))).
DBusMessage* StartTimerCall(const std::string& prefix, const UserTimer& timer) {
    // The returned message carries a reference that the caller must release; CallManager does so.
    // Arguments are appended strictly in the order of the method's signature.
    DBusMessage* call = ManagerCall("StartTransientUnit");
    if (!call) {
        return nullptr;
    }
    // Both units share this base name, which is how systemd pairs a timer with its service when no
    // unit is named: prefix "game-" and id "daily" give game-daily.timer and game-daily.service.
    const std::string unit = prefix + timer.id;
    DBusMessageIter args;
    dbus_message_iter_init_append(call, &args);
    AppendString(args, unit + ".timer");
    // In this mode the request fails if it conflicts with a job already queued, instead of
    // replacing that job.
    AppendString(args, "fail");
    DBusMessageIter properties;
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "(sv)", &properties);
    AppendTextProperty(properties, "Description", timer.description);
    AppendTextProperty(properties, "OnCalendar", CalendarTime(timer.fireAt));
    // An elapsed timer unloads itself instead of staying listed until the session ends.
    AppendBoolProperty(properties, "RemainAfterElapse", false);
    dbus_message_iter_close_container(&args, &properties);

    // The service travels in the same call as an auxiliary unit, so the timer has something to
    // start when it elapses.
    DBusMessageIter auxiliary;
    DBusMessageIter service;
    DBusMessageIter serviceProperties;
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "(sa(sv))", &auxiliary);
    dbus_message_iter_open_container(&auxiliary, DBUS_TYPE_STRUCT, nullptr, &service);
    AppendString(service, unit + ".service");
    dbus_message_iter_open_container(&service, DBUS_TYPE_ARRAY, "(sv)", &serviceProperties);
    AppendTextProperty(serviceProperties, "Description", timer.description);
    // A failed run must not stay behind as a failed unit either.
    AppendTextProperty(serviceProperties, "CollectMode", "inactive-or-failed");
    // ExecStart a(sasb): the program, its argv and whether a failure is ignored. The manager
    // executes it directly; no shell reads these words.
    AppendProperty(serviceProperties, "ExecStart", "a(sasb)", [&](DBusMessageIter& v) {
        DBusMessageIter commands;
        DBusMessageIter command;
        dbus_message_iter_open_container(&v, DBUS_TYPE_ARRAY, "(sasb)", &commands);
        dbus_message_iter_open_container(&commands, DBUS_TYPE_STRUCT, nullptr, &command);
        // The program appears twice: {"/opt/game", "--remind"} sends "/opt/game" as the path and
        // then both words as argv. An empty argv sends an empty path, since front() on an empty
        // vector is undefined.
        AppendString(command, timer.argv.empty() ? std::string() : timer.argv.front());
        AppendStrings(command, timer.argv);
        const dbus_bool_t ignoreFailure = FALSE;
        dbus_message_iter_append_basic(&command, DBUS_TYPE_BOOLEAN, &ignoreFailure);
        dbus_message_iter_close_container(&commands, &command);
        dbus_message_iter_close_container(&v, &commands);
    });
    dbus_message_iter_close_container(&service, &serviceProperties);
    dbus_message_iter_close_container(&auxiliary, &service);
    dbus_message_iter_close_container(&args, &auxiliary);
    return call;
}

/// The names of the loaded units matching `pattern`, or nullopt when the manager did not answer.
std::optional<std::vector<std::string>> ListUnits(SessionBus& bus, const std::string& pattern,
                                                  std::chrono::milliseconds timeout, BusError& error) {
    DBusMessage* call = ManagerCall("ListUnitsByPatterns");
    if (call) {
        DBusMessageIter args;
        dbus_message_iter_init_append(call, &args);
        // The first list filters by unit state; left empty, it lets units in any state match.
        AppendStrings(args, {});
        AppendStrings(args, {pattern});
    }
    // A null call is passed on as well, because SessionBus::Call turns it into an "out of memory"
    // error.
    BusMessage reply = bus.Call(call, timeout, error);
    if (call) {
        dbus_message_unref(call);
    }
    if (!reply) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    DBusMessageIter args;
    DBusMessageIter units;
    if (!dbus_message_iter_init(reply.get(), &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY) {
        error = {"", "the manager's list of units is not an array"};
        return std::nullopt;
    }
    dbus_message_iter_recurse(&args, &units);
    // The argument type turns invalid past the last element, which ends the loop. No matching
    // units gives an empty vector, which callers must keep apart from nullopt.
    while (dbus_message_iter_get_arg_type(&units) == DBUS_TYPE_STRUCT) {
        DBusMessageIter unit;
        dbus_message_iter_recurse(&units, &unit);
        // The unit's name is the first field of each struct; the remaining fields are left unread.
        if (dbus_message_iter_get_arg_type(&unit) == DBUS_TYPE_STRING) {
            const char* name = nullptr;
            dbus_message_iter_get_basic(&unit, &name);
            // The text belongs to the reply, so it is copied before the reply is released.
            names.emplace_back(name);
        }
        dbus_message_iter_next(&units);
    }
    return names;
}

// Takes over the caller's reference to the call and releases it whether or not the call succeeds,
// so the message must not be used afterwards.
bool CallManager(SessionBus& bus, DBusMessage* call, std::chrono::milliseconds timeout, BusError& error) {
    BusMessage reply = bus.Call(call, timeout, error);
    if (call) {
        dbus_message_unref(call);
    }
    return reply != nullptr;
}

} // namespace

std::string CalendarTime(double secondsSinceEpoch) {
    // Rounding up keeps a timer from firing early: 0.5 becomes 1, giving "1970-01-01 00:00:01
    // UTC".
    const auto seconds = static_cast<std::time_t>(std::ceil(secondsSinceEpoch));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // tm_year counts from 1900 and tm_mon from 0, so 70 and 0 print as 1970-01. Without the UTC
    // suffix systemd would read the time as local.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02} UTC", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

std::string SelfExecutable() {
    std::error_code ec;
    // The error_code overload reports a missing or unreadable link through ec instead of throwing.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

UserTimers::Outcome UserTimers::ReplaceNow(const std::string& prefix, const std::vector<UserTimer>& timers,
                                           std::chrono::milliseconds timeout) {
    Outcome outcome;
    BusError error;
    std::unique_ptr<SessionBus> bus = SessionBus::Connect(timeout, error);
    if (!bus) {
        outcome.problem = error.text;
        return outcome;
    }
    // The prefix must not be empty: the pattern would be "*" and the check below would accept
    // every unit listed.
    const std::optional<std::vector<std::string>> loaded = ListUnits(*bus, prefix + "*", timeout, error);
    if (!loaded) {
        outcome.problem = fmt::format("the user's service manager did not answer: {}", error.text);
        return outcome;
    }
    // Set once the list has arrived, and kept even if later stops or starts fail; those show up in
    // problem.
    outcome.reached = true;
    for (const std::string& unit : *loaded) {
        // The pattern is the manager's glob; only names that really start with the prefix are ours.
        if (unit.rfind(prefix, 0) != 0) {
            continue;
        }
        DBusMessage* stop = ManagerCall("StopUnit");
        if (stop) {
            DBusMessageIter args;
            dbus_message_iter_init_append(stop, &args);
            AppendString(args, unit);
            AppendString(args, "replace");
        }
        // A unit that vanished between the listing and this call is already in the wanted state,
        // so NoSuchUnit is neither counted nor reported.
        if (CallManager(*bus, stop, timeout, error)) {
            ++outcome.stopped;
        } else if (error.name != "org.freedesktop.systemd1.NoSuchUnit") {
            outcome.problem = fmt::format("could not stop {}: {}", unit, error.text);
        }
    }
    for (const UserTimer& timer : timers) {
        // A null message from StartTimerCall takes the failure branch too, through the error
        // SessionBus::Call fills in.
        if (CallManager(*bus, StartTimerCall(prefix, timer), timeout, error)) {
            ++outcome.started;
        } else {
            outcome.problem = fmt::format("could not start {}{}.timer: {}", prefix, timer.id, error.text);
            if (error.name == DBUS_ERROR_NO_REPLY) {
                break; // the manager stopped answering: the rest would each wait as long
            }
        }
    }
    return outcome;
}

UserTimers::UserTimers(std::string prefix, std::chrono::milliseconds timeout)
    : prefix_(std::move(prefix)), timeout_(timeout) {}

UserTimers::~UserTimers() {
    {
        // Setting the flag under the mutex keeps the worker from missing it between testing its
        // condition and going to sleep.
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    // The thread exists only if Replace was called at least once.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void UserTimers::Replace(std::vector<UserTimer> timers) {
    {
        std::lock_guard lock(mutex_);
        // An empty vector still makes the optional hold a value, so a cancel wakes the worker like
        // any other set.
        pending_ = std::move(timers);
        if (!thread_.joinable()) {
            thread_ = std::thread(&UserTimers::Work, this);
        }
    }
    // The worker and WaitIdle callers sleep on the same variable, so waking just one could pick
    // the wrong sleeper.
    changed_.notify_all();
}

bool UserTimers::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // Both tests are needed: while a set is being sent, pending_ is already empty and only busy_
    // shows the work.
    return changed_.wait_for(lock, limit, [this] { return !pending_ && !busy_; });
}

void UserTimers::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || quit_; });
        // Testing pending_ rather than quit_ lets a set stored before shutdown go out first.
        if (!pending_) {
            return; // quitting with nothing left to hand over
        }
        std::vector<UserTimer> timers = std::move(*pending_);
        // Moving the vector out leaves the optional engaged, so without the reset the loop would
        // run again on an emptied set and stop the timers just started.
        pending_.reset();
        busy_ = true;
        // The bus calls block, so the lock is released to let Replace store a newer set meanwhile.
        lock.unlock();
        const Outcome outcome = ReplaceNow(prefix_, timers, timeout_);
        reachable_ = outcome.reached;
        if (!outcome.reached) {
            Log("desktop")->info("no timers on this desktop: {}", outcome.problem);
        } else if (!outcome.problem.empty()) {
            Log("desktop")->warn("{}", outcome.problem);
        } else {
            Log("desktop")->debug("timers {}*: {} stopped, {} started", prefix_, outcome.stopped,
                                  outcome.started);
        }
        // The lock must be held again to change busy_ and for the next wait, which returns at once
        // if a new set came in during the calls.
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

} // namespace engine
