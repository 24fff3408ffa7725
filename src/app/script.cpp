/*
 * Turns the text of a timed script into actions that are ready to play, together with a list of
 * what is wrong with the bad lines. Each line is split into words, its time is checked, and the
 * argument check both validates the rest and stores the numbers in the action. A bad line adds an
 * error and parsing goes on, so one run reports many mistakes and the result can hold good actions
 * beside errors. Sorting comes last, because an await line divides the script into stretches that
 * are ordered separately.
 */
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

#include "state/content.h"

namespace app {

namespace {

// The whole string must be consumed, so "5x" fails even though `out` has already become 5. "inf"
// and "nan" do parse, which is why the callers test isfinite themselves.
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
    // An out-of-range result passes this test because its text is still a number; the checks below
    // tell too large from too small.
    if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        return "is not a number";
    }
    constexpr double kMax = std::numeric_limits<float>::max();
    constexpr double kMinNormal = std::numeric_limits<float>::min();
    // from_chars reports 1e999 and 1e-999 with the same error and leaves `value` at 0, so strtod
    // decides: it gives infinity for the first and nearly 0 for the second.
    const bool underflow =
        ec == std::errc::result_out_of_range && std::abs(std::strtod(s.c_str(), nullptr)) < 1.0;
    if ((ec == std::errc::result_out_of_range && !underflow) || !std::isfinite(value) ||
        std::abs(value) > kMax) {
        return "is not a finite number from -3.4e38 to 3.4e38";
    }
    // 1e-40 is an ordinary double but lies below the smallest normal float, so it is refused here.
    // An exact 0 passes.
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

// Minimum and maximum differ where the last argument is optional: the finger of a touch and the
// time-out of an await.
constexpr VerbRule kVerbs[] = {
    {"click", 1, 1}, {"down", 1, 1}, {"up", 1, 1},    {"slider", 2, 2}, {"key", 2, 2},
    {"touch", 3, 4}, {"back", 0, 0}, {"state", 0, 0}, {"await", 1, 2},  {"quit", 0, 0},
};

// Returns the problem, or an empty string once the numeric fields of `a` are filled. The caller
// must drop the action on a problem, since some fields may already be written.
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
    // This has to come before the checks below, which index `args` without testing its size.
    // "touch 1 2" stops here with "'touch' takes 3 to 4 argument(s), got 2".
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
    // With a single argument the time-out keeps its default of 60.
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
            // The end test refuses "1.5", where parsing stops at the point, and the error code
            // refuses 3000000000, which an int cannot hold.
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

} // namespace

ScriptParseResult ParseScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    // A file of a million bad lines would otherwise bury the first (usually the cause) under
    // the rest.
    size_t unlisted = 0;
    // With 23 bad lines, 20 are listed and `unlisted` ends at 3, which becomes the closing "and 3
    // more bad lines, not listed".
    const auto addError = [&](std::string error) {
        if (result.errors.size() < kMaxListedScriptErrors) {
            result.errors.push_back(std::move(error));
        } else {
            ++unlisted;
        }
    };
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the reported numbers match those in a text editor.
        ++lineNumber;
        std::istringstream words(line);
        std::string first;
        // Extraction skips leading white space, so an indented '#' also starts a comment. After
        // other words it is just an argument: "1 click a # note" fails with three arguments.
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
            // The await at `it` stays outside the sorted range, so its own time never moves it.
            // The times 5, 2, await, 1 become 2, 5, await, 1.
            std::stable_sort(from, it, byTime);
            from = std::next(it);
        }
    }
    // Sorts what follows the last await, or the whole script when there is none.
    std::stable_sort(from, result.actions.end(), byTime);
    return result;
}

ScriptParseResult LoadScript(const std::string& path) {
    ScriptParseResult result;
    std::string text;
    // A named pipe would block the start until a writer came and /dev/zero never ends: only a
    // regular file of a bounded size is read.
    if (std::string problem = content::ReadRegularFile(path, kMaxScriptBytes, text); !problem.empty()) {
        result.errors.push_back("script " + problem);
        return result;
    }
    result = ParseScript(text);
    for (std::string& error : result.errors) {
        error = "script " + path + ": " + error;
    }
    return result;
}

} // namespace app
