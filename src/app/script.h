#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

/// One line of a `--script` file: `<seconds> <verb> <arguments>`.
struct ScriptAction {
    double seconds = 0.0; // unscaled time since start
    std::string verb;     // click, down, up, slider, key, touch, back, state, quit
    std::vector<std::string> args;
    int line = 0;
};

struct ScriptParseResult {
    std::vector<ScriptAction> actions; // sorted by time, file order kept for equal times
    std::vector<std::string> errors;   // "line N: ..." for every bad line
};

/// Parses script text. Blank lines and lines starting with '#' are ignored.
ScriptParseResult ParseScript(const std::string& text);
/// Reads and parses a script file; a missing file is one error.
ScriptParseResult LoadScript(const std::string& path);

} // namespace app
