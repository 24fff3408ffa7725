#include "app/script.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace app {

namespace {

bool ParseDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

struct VerbRule {
    const char* verb;
    int minArgs;
    int maxArgs;
};

constexpr VerbRule kVerbs[] = {
    {"click", 1, 1}, {"down", 1, 1}, {"up", 1, 1},    {"slider", 2, 2}, {"key", 2, 2},
    {"touch", 3, 4}, {"back", 0, 0}, {"state", 0, 0}, {"quit", 0, 0},
};

std::string CheckArguments(const ScriptAction& a) {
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
    double number = 0.0;
    if (a.verb == "slider" && !ParseDouble(a.args[1], number)) {
        return "slider value '" + a.args[1] + "' is not a number";
    }
    if (a.verb == "key" && a.args[1] != "down" && a.args[1] != "up" && a.args[1] != "tap") {
        return "key action must be down, up or tap, not '" + a.args[1] + "'";
    }
    if (a.verb == "touch") {
        if (!ParseDouble(a.args[0], number) || !ParseDouble(a.args[1], number)) {
            return "touch position must be two numbers";
        }
        static const char* phases[] = {"began", "moved", "stationary", "ended", "cancelled"};
        if (std::none_of(std::begin(phases), std::end(phases),
                         [&](const char* p) { return a.args[2] == p; })) {
            return "touch phase must be began, moved, stationary, ended or cancelled, not '" + a.args[2] +
                   "'";
        }
        if (a.args.size() == 4 && !ParseDouble(a.args[3], number)) {
            return "touch finger id must be a number";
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
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') {
            continue;
        }
        ScriptAction action;
        action.line = lineNumber;
        if (!ParseDouble(first, action.seconds) || action.seconds < 0.0) {
            result.errors.push_back("line " + std::to_string(lineNumber) + ": '" + first +
                                    "' is not a time in seconds");
            continue;
        }
        if (!(words >> action.verb)) {
            result.errors.push_back("line " + std::to_string(lineNumber) + ": missing verb");
            continue;
        }
        for (std::string arg; words >> arg;) {
            action.args.push_back(arg);
        }
        if (const std::string problem = CheckArguments(action); !problem.empty()) {
            result.errors.push_back("line " + std::to_string(lineNumber) + ": " + problem);
            continue;
        }
        result.actions.push_back(std::move(action));
    }
    std::stable_sort(result.actions.begin(), result.actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.seconds < b.seconds; });
    return result;
}

ScriptParseResult LoadScript(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        ScriptParseResult result;
        result.errors.push_back("cannot read script file '" + path + "'");
        return result;
    }
    std::stringstream buffer;
    buffer << file.rdbuf();
    return ParseScript(buffer.str());
}

} // namespace app
