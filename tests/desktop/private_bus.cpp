#include "desktop/private_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

extern char** environ;

namespace testing_support {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& errorFile) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 does not carry the close-on-exec flag, so the child keeps its standard
    // output while the original pipe ends close when it execs.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end left open, read would never report end of file after the child
    // exits.
    close(pipeEnds[1]);
    out_ = pipeEnds[0];
}

ChildProcess::~ChildProcess() {
    Stop();
}

// The members start at -1, so the Stop inside the assignment finds nothing to end.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept {
    *this = std::move(other);
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    Stop();
    pid_ = std::exchange(other.pid_, -1);
    out_ = std::exchange(other.out_, -1);
    buffered_ = std::move(other.buffered_);
    return *this;
}

std::string ChildProcess::ReadLine(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Text after the line break is kept for the next call, since one read may bring several
        // lines.
        if (const std::size_t end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        // The limit covers the whole line, not each read: of 5000 ms, a fragment arriving after
        // 1200 ms leaves 3800 for the next poll.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{out_, POLLIN, 0};
        if (out_ < 0 || left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            return {};
        }
        char chunk[256];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) {
            return {};
        }
        buffered_.append(chunk, static_cast<std::size_t>(n));
    }
}

int ChildProcess::Wait() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) {
        return -1;
    }
    // The process has been reaped and its pid may be given to another, so Stop must not signal it.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (out_ >= 0) {
        close(out_);
        out_ = -1;
    }
}

bool PrivateBus::Start(const std::vector<std::string>& standInFlags, std::string& problem) {
    const std::string config = (dir_.path() / "bus.conf").string();
    std::ofstream(config)
        << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)"
        << dir_.path().string() << R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    const std::string errors = (dir_.path() / "errors.txt").string();
    // Without --nofork the daemon would move to another process and pid_ would no longer be the
    // one to stop.
    daemon_ = ChildProcess({"dbus-daemon", "--config-file=" + config, "--print-address", "--nofork"}, errors);
    if (!daemon_.started()) {
        // The reminder tests compare this exact text to skip instead of fail, so both places must
        // change together.
        problem = "dbus-daemon is not installed";
        return false;
    }
    address_ = daemon_.ReadLine(std::chrono::seconds(5));
    if (address_.empty()) {
        problem = "dbus-daemon did not start";
        return false;
    }
    std::vector<std::string> argv{STEELRAIL_BUS_STAND_IN, address_, (dir_.path() / "record.json").string()};
    argv.insert(argv.end(), standInFlags.begin(), standInFlags.end());
    standIn_ = ChildProcess(argv, errors);
    if (standIn_.ReadLine(std::chrono::seconds(5)) != "ready") {
        problem = "the stand-in did not start";
        return false;
    }
    return true;
}

nlohmann::json PrivateBus::Record() const {
    std::ifstream in(dir_.path() / "record.json");
    // Unparsable or missing content gives a discarded value here, not an exception.
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions*/ false);
}

std::vector<nlohmann::json> PrivateBus::Calls(const std::string& method) const {
    std::vector<nlohmann::json> calls;
    const nlohmann::json record = Record();
    for (const nlohmann::json& call : record["calls"]) {
        if (call["method"] == method) {
            calls.push_back(call["args"]);
        }
    }
    return calls;
}

void PrivateBus::Stop() {
    standIn_.Stop();
    daemon_.Stop();
}

} // namespace testing_support
