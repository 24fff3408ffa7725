#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

/// One program for the user's service manager to run once, at a set time.
struct UserTimer {
    std::string id;                ///< the units are <prefix><id>.timer and <prefix><id>.service
    double fireAt = 0.0;           ///< seconds since the Unix epoch
    std::string description;       ///< shown by the manager's own listings
    std::vector<std::string> argv; ///< the command, argv[0] an absolute path; run without a shell
};

/// A game's timers on the systemd user manager, reached over the session bus. Each timer is a
/// transient .timer unit with an absolute calendar time, and the .service it starts runs the
/// timer's argv directly. Every unit is named with the owner's prefix, so cancelling stops its
/// own units and nobody else's. The manager is asked three things, nothing more:
///   ListUnitsByPatterns  the loaded units named <prefix>*
///   StopUnit             each of them
///   StartTransientUnit   one timer, with its service as the auxiliary unit
/// The calls run on a thread of this object's own, each with a short time-out, so a manager that
/// does not answer never holds up a frame.
class UserTimers {
public:
    explicit UserTimers(std::string prefix,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(500));
    /// Finishes the work already handed over (a cancel asked for just before quitting still
    /// reaches the manager), each call still within its time-out.
    ~UserTimers();
    UserTimers(const UserTimers&) = delete;
    UserTimers& operator=(const UserTimers&) = delete;

    /// Makes `timers` the owner's whole set: every unit of the prefix is stopped, then these are
    /// started (none: a cancel). A newer set handed over before the thread started on this one
    /// replaces it.
    void Replace(std::vector<UserTimer> timers);
    /// Whether the manager answered the latest attempt; false before any answer.
    bool Reachable() const { return reachable_.load(); }
    /// Waits until the sets handed over are done; false if `limit` passed first.
    bool WaitIdle(std::chrono::milliseconds limit);

    struct Outcome {
        bool reached = false; ///< the manager answered
        int stopped = 0;
        int started = 0;
        std::string problem; ///< why it was not reached, or the last call that failed
    };
    /// The same as Replace, done now on the calling thread.
    static Outcome ReplaceNow(const std::string& prefix, const std::vector<UserTimer>& timers,
                              std::chrono::milliseconds timeout);

private:
    void Work();

    const std::string prefix_;
    const std::chrono::milliseconds timeout_;
    std::atomic<bool> reachable_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::vector<UserTimer>> pending_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread thread_;
};

/// This process's own program, as an absolute path (empty if the system does not say).
std::string SelfExecutable();

/// "2027-03-01 09:00:00 UTC": a calendar time the service manager reads as exactly that moment.
std::string CalendarTime(double secondsSinceEpoch);

} // namespace engine
