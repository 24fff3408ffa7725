// A stand-in for the desktop's services on a private session bus, for the reminder tests: the
// user's service manager (the three calls the game makes of it) and the notification service.
// Every call it receives is written to the record file (JSON), with the units loaded after it.
//
//   bus_stand_in ADDRESS RECORD [--no-manager] [--mute-manager] [--no-notifications] [--foreign UNIT]
//
// --mute-manager owns the manager's name and never answers it; --foreign loads a unit of some
// other program, which the game must leave alone. "ready" on standard output says
// the names are owned; the stand-in ends when the bus goes away.

#include <fnmatch.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <dbus/dbus.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

/// Any value of a message, as JSON: structures, dictionary entries and arrays become arrays.
json Read(DBusMessageIter& iter) {
    // Reads the value the iterator stands on without moving past it; the caller steps on.
    // Containers recurse through an iterator of their own.
    switch (dbus_message_iter_get_arg_type(&iter)) {
    case DBUS_TYPE_STRING:
    case DBUS_TYPE_OBJECT_PATH:
    case DBUS_TYPE_SIGNATURE: {
        const char* s = nullptr;
        // libdbus gives a pointer into the message here. Turning it into JSON copies the text, so
        // the result outlives the message.
        dbus_message_iter_get_basic(&iter, &s);
        return s;
    }
    case DBUS_TYPE_BOOLEAN: {
        dbus_bool_t b = FALSE;
        dbus_message_iter_get_basic(&iter, &b);
        return b != FALSE;
    }
    case DBUS_TYPE_INT32: {
        dbus_int32_t i = 0;
        dbus_message_iter_get_basic(&iter, &i);
        return i;
    }
    case DBUS_TYPE_UINT32: {
        dbus_uint32_t u = 0;
        dbus_message_iter_get_basic(&iter, &u);
        return u;
    }
    case DBUS_TYPE_UINT64: {
        dbus_uint64_t u = 0;
        dbus_message_iter_get_basic(&iter, &u);
        return u;
    }
    case DBUS_TYPE_VARIANT: {
        DBusMessageIter inner;
        dbus_message_iter_recurse(&iter, &inner);
        // The wrapper leaves no trace: a variant holding the number 5 reads as plain 5.
        return Read(inner);
    }
    case DBUS_TYPE_ARRAY:
    case DBUS_TYPE_STRUCT:
    case DBUS_TYPE_DICT_ENTRY: {
        json list = json::array();
        DBusMessageIter inner;
        dbus_message_iter_recurse(&iter, &inner);
        // An empty container is at DBUS_TYPE_INVALID from the start and becomes [].
        while (dbus_message_iter_get_arg_type(&inner) != DBUS_TYPE_INVALID) {
            list.push_back(Read(inner));
            dbus_message_iter_next(&inner);
        }
        return list;
    }
    default:
        // Types not listed above, such as bytes and doubles, are recorded as null.
        return nullptr;
    }
}

json Arguments(DBusMessage* message) {
    json args = json::array();
    DBusMessageIter iter;
    // Fails for a message without arguments, which gives []. Otherwise the iterator already stands
    // on the first one, hence the do-while.
    if (dbus_message_iter_init(message, &iter)) {
        do {
            args.push_back(Read(iter));
        } while (dbus_message_iter_next(&iter));
    }
    return args;
}

/// a(sv) as an object.
json Properties(const json& list) {
    json object = json::object();
    // For example, [["Description", "x"]] becomes {"Description": "x"}. If a name comes twice, the
    // later value wins.
    for (const json& entry : list) {
        object[entry[0].get<std::string>()] = entry[1];
    }
    return object;
}

// A loaded unit. The owner is empty for a unit started by its own name or loaded as foreign, so
// stopping some other unit does not remove it.
struct Unit {
    json properties;
    std::string owner; // the timer a service came with
};

// Answers calls from the table of loaded units and rewrites the record after each one. Calls are
// handled one at a time on the main thread, so nothing is locked. The connection is borrowed: main
// opens it and closes it.
class StandIn {
public:
    StandIn(DBusConnection* c, std::string record, bool mute, const std::vector<std::string>& foreign)
        : c_(c), record_(std::move(record)), mute_(mute) {
        for (const std::string& name : foreign) {
            units_[name] = {json::object(), ""};
        }
        // Puts a record on disk before main prints "ready", so a test may read it before any call
        // has come in.
        Save();
    }

    void Handle(DBusMessage* m) {
        // Signals are dropped unrecorded, among them the NameAcquired the bus sends once a name is
        // owned.
        if (dbus_message_get_type(m) != DBUS_MESSAGE_TYPE_METHOD_CALL) {
            return;
        }
        const std::string member = dbus_message_get_member(m);
        // The interface is optional in a method call and may be null, which must not reach
        // std::string. A call without one gets the unknown-method error.
        const std::string iface = dbus_message_get_interface(m) ? dbus_message_get_interface(m) : "";
        const json args = Arguments(m);
        DBusMessage* reply = nullptr;
        if (iface == "org.freedesktop.systemd1.Manager") {
            // When muted, the call is still recorded below but gets no answer, so the caller waits
            // until its own timeout.
            reply = mute_ ? nullptr : Manager(m, member, args);
        } else if (iface == "org.freedesktop.Notifications" && member == "Notify") {
            // Counted up before use, so the first id is 1; the notification protocol does not hand
            // out 0.
            const dbus_uint32_t id = ++notifications_;
            reply = ReplyWith(m, DBUS_TYPE_UINT32, &id);
        } else {
            reply = Error(m, DBUS_ERROR_UNKNOWN_METHOD, "not part of the stand-in");
        }
        // Recorded before the answer goes out: whoever got the answer finds the call recorded.
        calls_.push_back({{"method", member}, {"args", args}});
        Save();
        if (reply) {
            // Sending takes a reference of its own, so the one held here is dropped after the
            // flush.
            dbus_connection_send(c_, reply, nullptr);
            dbus_connection_flush(c_);
            dbus_message_unref(reply);
        }
    }

private:
    DBusMessage* Manager(DBusMessage* m, const std::string& member, const json& args) {
        if (member == "StartTransientUnit") {
            const std::string name = args[0];
            std::vector<std::string> names{name};
            for (const json& aux : args[3]) {
                names.push_back(aux[0]);
            }
            // All names are checked before any is loaded, so a refused call changes nothing: a new
            // timer whose service already exists is not loaded either.
            for (const std::string& n : names) {
                if (units_.count(n)) {
                    return Error(m, "org.freedesktop.systemd1.UnitExists",
                                 ("Unit " + n + " already exists.").c_str());
                }
            }
            units_[name] = {Properties(args[2]), ""};
            for (const json& aux : args[3]) {
                units_[aux[0].get<std::string>()] = {Properties(aux[1]), name};
            }
            return Job(m);
        }
        if (member == "StopUnit") {
            const std::string name = args[0];
            if (!units_.erase(name)) {
                return Error(m, "org.freedesktop.systemd1.NoSuchUnit",
                             ("Unit " + name + " not loaded.").c_str());
            }
            // A transient service goes with the timer that brought it.
            for (auto it = units_.begin(); it != units_.end();) {
                // erase returns the next position, so the loop never steps from a removed entry.
                // Stopping a.timer also removes the a.service it brought; stopping a.service
                // leaves the timer, whose owner is empty.
                it = it->second.owner == name ? units_.erase(it) : std::next(it);
            }
            return Job(m);
        }
        if (member == "ListUnitsByPatterns") {
            // Only the patterns choose the units; the first argument, the list of states, has no
            // effect on the answer.
            return List(m, args[1]);
        }
        return Error(m, DBUS_ERROR_UNKNOWN_METHOD, "the stand-in manager does not know this call");
    }

    DBusMessage* List(DBusMessage* m, const json& patterns) {
        DBusMessage* reply = dbus_message_new_method_return(m);
        DBusMessageIter args;
        DBusMessageIter array;
        dbus_message_iter_init_append(reply, &args);
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "(ssssssouso)", &array);
        for (const auto& [name, unit] : units_) {
            // An empty pattern list matches every unit; otherwise one matching shell pattern is
            // enough.
            bool match = patterns.empty();
            for (const json& p : patterns) {
                match = match || fnmatch(p.get<std::string>().c_str(), name.c_str(), 0) == 0;
            }
            if (!match) {
                continue;
            }
            DBusMessageIter entry;
            dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &entry);
            // These six strings, and the four values after them, must follow the order of the
            // signature (ssssssouso) given above.
            const char* texts[] = {name.c_str(), "", "loaded", "active", "waiting", ""};
            for (const char* t : texts) {
                dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &t);
            }
            const char* path = "/org/freedesktop/systemd1/unit/stand_in";
            // An object path may not be empty, so "/" stands for no job, together with job number
            // 0.
            const char* none = "/";
            const char* empty = "";
            const dbus_uint32_t job = 0;
            dbus_message_iter_append_basic(&entry, DBUS_TYPE_OBJECT_PATH, &path);
            dbus_message_iter_append_basic(&entry, DBUS_TYPE_UINT32, &job);
            dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &empty);
            dbus_message_iter_append_basic(&entry, DBUS_TYPE_OBJECT_PATH, &none);
            dbus_message_iter_close_container(&array, &entry);
        }
        dbus_message_iter_close_container(&args, &array);
        return reply;
    }

    DBusMessage* Job(DBusMessage* m) {
        // The string must live until ReplyWith has copied the path into the reply, since path only
        // points into it. The first job ends in /1.
        const std::string job = "/org/freedesktop/systemd1/job/" + std::to_string(++jobs_);
        const char* path = job.c_str();
        return ReplyWith(m, DBUS_TYPE_OBJECT_PATH, &path);
    }
    // value is the address of the value: a pointer to the number for an integer, a pointer to the
    // char pointer for a string or path.
    static DBusMessage* ReplyWith(DBusMessage* m, int type, const void* value) {
        DBusMessage* reply = dbus_message_new_method_return(m);
        dbus_message_append_args(reply, type, value, DBUS_TYPE_INVALID);
        return reply;
    }
    static DBusMessage* Error(DBusMessage* m, const char* name, const char* text) {
        return dbus_message_new_error(m, name, text);
    }

    /// The record is replaced whole, so a reader never sees half of it.
    void Save() {
        // calls_ grows over the whole run, while units shows only what is loaded after the latest
        // call.
        json units = json::object();
        for (const auto& [name, unit] : units_) {
            units[name] = unit.properties;
        }
        const std::string partial = record_ + ".partial";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the rename. The partial file lies beside the record, on the same file
        // system, which lets the rename replace it in one step.
        std::ofstream(partial) << json{{"calls", calls_}, {"units", units}}.dump(1);
        std::filesystem::rename(partial, record_);
    }

    DBusConnection* c_;
    std::string record_;
    bool mute_;
    json calls_ = json::array();
    std::map<std::string, Unit> units_;
    unsigned jobs_ = 0;
    dbus_uint32_t notifications_ = 0;
};

bool Own(DBusConnection* c, const char* name) {
    DBusError e;
    dbus_error_init(&e);
    // With DO_NOT_QUEUE, a name someone else holds is refused at once instead of waited for. No
    // error is set then; only the return value tells, and the result is false.
    const int r = dbus_bus_request_name(c, name, DBUS_NAME_FLAG_DO_NOT_QUEUE, &e);
    if (dbus_error_is_set(&e)) {
        std::fprintf(stderr, "bus_stand_in: %s: %s\n", name, e.message);
        dbus_error_free(&e);
    }
    return r == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bus_stand_in ADDRESS RECORD [--no-manager] [--mute-manager] "
                             "[--no-notifications] [--foreign UNIT]\n");
        return 2;
    }
    bool manager = true;
    bool mute = false;
    bool notifications = true;
    std::vector<std::string> foreign;
    for (int i = 3; i < argc; ++i) {
        // Takes the following argument as the unit's name and may be given several times.
        if (std::strcmp(argv[i], "--foreign") == 0 && i + 1 < argc) {
            foreign.emplace_back(argv[++i]);
            continue;
        }
        manager = manager && std::strcmp(argv[i], "--no-manager") != 0;
        mute = mute || std::strcmp(argv[i], "--mute-manager") == 0;
        notifications = notifications && std::strcmp(argv[i], "--no-notifications") != 0;
    }
    DBusError e;
    dbus_error_init(&e);
    // A private connection, because libdbus does not allow a shared one to be closed as is done at
    // the end.
    DBusConnection* c = dbus_connection_open_private(argv[1], &e);
    if (!c || !dbus_bus_register(c, &e)) {
        std::fprintf(stderr, "bus_stand_in: %s\n", e.message ? e.message : "no bus");
        return 1;
    }
    // With this off, losing the bus ends the loop below and main returns 0, instead of libdbus
    // ending the process.
    dbus_connection_set_exit_on_disconnect(c, FALSE);
    if ((manager && !Own(c, "org.freedesktop.systemd1")) ||
        (notifications && !Own(c, "org.freedesktop.Notifications"))) {
        return 1;
    }
    StandIn standIn(c, argv[2], mute, foreign);
    std::printf("ready\n");
    // Output to a pipe is buffered in blocks, so without the flush a waiting test would not see
    // the line.
    std::fflush(stdout);
    // Waits up to 200 ms for traffic and returns false once disconnected. One read may bring
    // several messages, so the inner loop empties the queue before waiting again.
    while (dbus_connection_read_write(c, 200)) {
        while (DBusMessage* m = dbus_connection_pop_message(c)) {
            standIn.Handle(m);
            dbus_message_unref(m);
        }
    }
    dbus_connection_close(c);
    dbus_connection_unref(c);
    return 0;
}
