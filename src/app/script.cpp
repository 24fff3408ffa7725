#include "app/script.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

bool ParseDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

/// Why `s` cannot be played as a float value, or empty when it can. Infinities and NaN would
/// poison every later comparison, and values past float range or below its normal range would
/// only fail (or silently change) when the line plays, long after the run started.
std::string FloatProblem(const std::string& s, float& out) {
    double value = 0.0;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        return "is not a number";
    }
    constexpr double kMax = std::numeric_limits<float>::max();
    constexpr double kMinNormal = std::numeric_limits<float>::min();
    const bool underflow =
        ec == std::errc::result_out_of_range && std::abs(std::strtod(s.c_str(), nullptr)) < 1.0;
    if ((ec == std::errc::result_out_of_range && !underflow) || !std::isfinite(value) ||
        std::abs(value) > kMax) {
        return "is not a finite number from -3.4e38 to 3.4e38";
    }
    if (underflow || (value != 0.0 && std::abs(value) < kMinNormal)) {
        return "is too close to zero (write 0, or a size of at least 1.2e-38)";
    }
    out = static_cast<float>(value);
    return {};
}

struct VerbRule {
    const char* verb;
    int minArgs;
    int maxArgs;
};

constexpr VerbRule kVerbs[] = {
    {"click", 1, 1}, {"down", 1, 1}, {"up", 1, 1},    {"slider", 2, 2}, {"key", 2, 2},
    {"touch", 3, 4}, {"back", 0, 0}, {"state", 0, 0}, {"await", 1, 2},  {"quit", 0, 0},
};

std::string CheckArguments(ScriptAction& a) {
    const VerbRule* rule = nullptr;
    for (const auto& r : kVerbs) {
        if (a.verb == r.verb) {
            rule = &r;
        }
    }
    if (!rule) {
        return "unknown verb '" + a.verb + "'";
    }
    const int n = static_cast<int>(a.args.size());
    if (n < rule->minArgs || n > rule->maxArgs) {
        return "'" + a.verb + "' takes " + std::to_string(rule->minArgs) +
               (rule->maxArgs != rule->minArgs ? " to " + std::to_string(rule->maxArgs) : "") +
               " argument(s), got " + std::to_string(n);
    }
    if (a.verb == "slider") {
        if (const std::string problem = FloatProblem(a.args[1], a.sliderValue); !problem.empty()) {
            return "slider value '" + a.args[1] + "' " + problem;
        }
    }
    if (a.verb == "await" && a.args.size() == 2) {
        const std::string& t = a.args[1];
        if (!ParseDouble(t, a.awaitTimeout) || !std::isfinite(a.awaitTimeout) || a.awaitTimeout <= 0.0) {
            return "await time-out '" + t + "' is not a number of seconds above 0";
        }
    }
    if (a.verb == "key" && a.args[1] != "down" && a.args[1] != "up" && a.args[1] != "tap") {
        return "key action must be down, up or tap, not '" + a.args[1] + "'";
    }
    if (a.verb == "touch") {
        if (const std::string problem = FloatProblem(a.args[0], a.touchX); !problem.empty()) {
            return "touch x '" + a.args[0] + "' " + problem;
        }
        if (const std::string problem = FloatProblem(a.args[1], a.touchY); !problem.empty()) {
            return "touch y '" + a.args[1] + "' " + problem;
        }
        static const char* phases[] = {"began", "moved", "stationary", "ended", "cancelled"};
        if (std::none_of(std::begin(phases), std::end(phases),
                         [&](const char* p) { return a.args[2] == p; })) {
            return "touch phase must be began, moved, stationary, ended or cancelled, not '" + a.args[2] +
                   "'";
        }
        if (a.args.size() == 4) {
            const std::string& id = a.args[3];
            auto [ptr, ec] = std::from_chars(id.data(), id.data() + id.size(), a.finger);
            if (ec != std::errc() || ptr != id.data() + id.size()) {
                return "touch finger id '" + id + "' is not a whole number from " +
                       std::to_string(std::numeric_limits<int>::min()) + " to " +
                       std::to_string(std::numeric_limits<int>::max());
            }
        }
    }
    return {};
}

const char* FileKind(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "is a directory, not a script file";
    }
    if (S_ISFIFO(mode)) {
        return "is a named pipe, not a regular file";
    }
    if (S_ISCHR(mode)) {
        return "is a character device, not a regular file";
    }
    if (S_ISBLK(mode)) {
        return "is a block device, not a regular file";
    }
    if (S_ISSOCK(mode)) {
        return "is a socket, not a regular file";
    }
    return "is not a regular file";
}

std::string TooLarge(long long bytes) {
    return "has " + std::to_string(bytes) + " bytes, more than the allowed " +
           std::to_string(kMaxScriptBytes) + " (1 MiB)";
}

/// Reads a regular file of at most kMaxScriptBytes into `text`; returns why not, to follow the
/// path in a sentence. A named pipe would block the start until a writer came, and /dev/zero
/// never ends: both are refused by their kind before a byte is read. Non-blocking, so opening
/// a pipe nobody writes to returns at once.
std::string ReadScriptFile(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::string("cannot be read: ") + std::strerror(errno);
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::string("cannot be read: ") + std::strerror(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return FileKind(info.st_mode);
    }
    if (info.st_size > static_cast<off_t>(kMaxScriptBytes)) {
        return TooLarge(static_cast<long long>(info.st_size));
    }
    // The limit holds while reading too: a file may grow after fstat, and files of /proc report
    // a size of 0.
    text.clear();
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::string("cannot be read: ") + std::strerror(errno);
        }
        if (n == 0) {
            return {};
        }
        if (text.size() + static_cast<size_t>(n) > kMaxScriptBytes) {
            return "grew past the allowed " + std::to_string(kMaxScriptBytes) +
                   " bytes (1 MiB) while it was read";
        }
        text.append(buffer.data(), static_cast<size_t>(n));
    }
}

} // namespace

ScriptParseResult ParseScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    // A file of a million bad lines would otherwise bury the first (usually the cause) under
    // the rest.
    size_t unlisted = 0;
    const auto addError = [&](std::string error) {
        if (result.errors.size() < kMaxListedScriptErrors) {
            result.errors.push_back(std::move(error));
        } else {
            ++unlisted;
        }
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') {
            continue;
        }
        ScriptAction action;
        action.line = lineNumber;
        // NaN or infinity would never come due and would hold back every later line.
        if (!ParseDouble(first, action.seconds) || !std::isfinite(action.seconds) || action.seconds < 0.0) {
            addError("line " + std::to_string(lineNumber) + ": '" + first +
                     "' is not a time in seconds (a finite number, 0 or more)");
            continue;
        }
        if (!(words >> action.verb)) {
            addError("line " + std::to_string(lineNumber) + ": missing verb");
            continue;
        }
        for (std::string arg; words >> arg;) {
            action.args.push_back(arg);
        }
        if (const std::string problem = CheckArguments(action); !problem.empty()) {
            addError("line " + std::to_string(lineNumber) + ": " + problem);
            continue;
        }
        result.actions.push_back(std::move(action));
    }
    if (unlisted > 0) {
        result.errors.push_back("and " + std::to_string(unlisted) + " more bad line" +
                                (unlisted == 1 ? "" : "s") + ", not listed");
    }
    // An await is a barrier: the times below it count from the moment it was met.
    const auto byTime = [](const ScriptAction& a, const ScriptAction& b) {
        return a.seconds < b.seconds;
    };
    auto from = result.actions.begin();
    for (auto it = result.actions.begin(); it != result.actions.end(); ++it) {
        if (it->verb == "await") {
            std::stable_sort(from, it, byTime);
            from = std::next(it);
        }
    }
    std::stable_sort(from, result.actions.end(), byTime);
    return result;
}

ScriptParseResult LoadScript(const std::string& path) {
    ScriptParseResult result;
    std::string text;
    if (std::string problem = ReadScriptFile(path, text); !problem.empty()) {
        result.errors.push_back("script " + path + " " + problem);
        return result;
    }
    result = ParseScript(text);
    for (std::string& error : result.errors) {
        error = "script " + path + ": " + error;
    }
    return result;
}

} // namespace app
