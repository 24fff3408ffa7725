#include "engine/core/crash_report.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace engine::crash {

namespace {

constexpr int kFrames = 64;
// Filled by Install: the handler may not allocate, so the path prefix is ready beforehand.
char gFolder[4096] = {};
std::terminate_handler gPreviousTerminate = nullptr;

void WriteText(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) {
            return;
        }
        text += n;
        left -= static_cast<size_t>(n);
    }
}

/// Opens a new report file; -1 when there is no folder. Only async-signal-safe calls.
int OpenReport(const char* kind) {
    if (gFolder[0] == '\0') {
        return -1;
    }
    char path[4200];
    // The pid and a second count make the name unique enough for one process's one crash.
    std::snprintf(path, sizeof path, "%s/%s-%ld-%d.txt", gFolder, kind, static_cast<long>(std::time(nullptr)),
                  static_cast<int>(::getpid()));
    return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

void WriteBacktrace(int fd) {
    void* frames[kFrames];
    const int n = ::backtrace(frames, kFrames);
    WriteText(fd, "backtrace:\n");
    ::backtrace_symbols_fd(frames, n, fd);
}

extern "C" void OnFatalSignal(int signal) {
    const int fd = OpenReport("signal");
    if (fd >= 0) {
        char line[128];
        std::snprintf(line, sizeof line, "what: fatal signal %d (%s)\nwhere: signal handler\n", signal,
                      sigabbrev_np(signal) ? sigabbrev_np(signal) : "?");
        WriteText(fd, line);
        WriteBacktrace(fd);
        ::close(fd);
    }
    // Die of the same signal, as without the reporter.
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

void OnTerminate() {
    std::string what = "terminate without an active exception";
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what = std::string("uncaught exception: ") + e.what();
        } catch (...) {
            what = "uncaught exception of an unknown type";
        }
    }
    const int fd = OpenReport("exception");
    if (fd >= 0) {
        WriteText(fd, ("what: " + what + "\nwhere: std::terminate\n").c_str());
        WriteBacktrace(fd);
        ::close(fd);
    }
    // The abort that follows is this same death, not a second one to report.
    std::signal(SIGABRT, SIG_DFL);
    if (gPreviousTerminate) {
        gPreviousTerminate();
    }
    std::abort();
}

} // namespace

void Install(const std::string& dataDir) {
    const std::filesystem::path folder = std::filesystem::path(dataDir) / "crashes";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || folder.string().size() >= sizeof gFolder) {
        Log("engine")->warn("crash reports: cannot use '{}': {}", folder.string(), ec.message());
        return;
    }
    std::snprintf(gFolder, sizeof gFolder, "%s", folder.c_str());
    // backtrace() loads its unwinder on first use; doing that now keeps malloc out of the handler.
    void* warm[1];
    ::backtrace(warm, 1);
    struct sigaction action = {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        sigaction(signal, &action, nullptr);
    }
    gPreviousTerminate = std::set_terminate(OnTerminate);
}

void WriteCaught(const std::string& what) {
    const int fd = OpenReport("caught");
    if (fd < 0) {
        return;
    }
    WriteText(fd, ("what: caught exception: " + what + "\nwhere: LogCaughtException\n").c_str());
    WriteBacktrace(fd);
    ::close(fd);
}

std::string Folder() {
    return gFolder;
}

} // namespace engine::crash
