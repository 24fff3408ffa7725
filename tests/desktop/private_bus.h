#pragma once
// A session bus of the test's own (dbus-daemon on a socket in a temporary directory) with the
// stand-in for the desktop's services on it, which records every call it gets.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/fixture.h"

namespace testing_support {

/// A program started without a shell, its standard output on a pipe and its standard error in
/// a file; stopped (SIGTERM) when it goes out of scope.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const std::vector<std::string>& argv, const std::string& errorFile);
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    bool started() const { return pid_ > 0; }
    /// The next line of its standard output, without the line break; empty after `limit`.
    std::string ReadLine(std::chrono::milliseconds limit);
    /// Waits for it to end; its exit status, or -1 if it did not end normally.
    int Wait();
    void Stop();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffered_;
};

/// dbus-daemon and the stand-in, each stopped when this goes out of scope.
class PrivateBus {
public:
    /// False (with why in `problem`) when dbus-daemon cannot be started.
    bool Start(const std::vector<std::string>& standInFlags, std::string& problem);
    const std::string& address() const { return address_; }
    /// What the stand-in has recorded: {"calls": [...], "units": {name: properties}}.
    nlohmann::json Record() const;
    /// The recorded calls of one method, oldest first.
    std::vector<nlohmann::json> Calls(const std::string& method) const;
    void Stop();

private:
    TempDir dir_;
    ChildProcess daemon_;
    ChildProcess standIn_;
    std::string address_;
};

} // namespace testing_support
