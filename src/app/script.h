#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

/// One line of a `--script` file: `<seconds> <verb> <arguments>`.
struct ScriptAction {
    /// Unscaled seconds since the run started, or since the last `await` above it was met;
    /// finite and not negative.
    double seconds = 0.0;
    std::string verb; // click, down, up, slider, key, touch, back, state, await, quit
    std::vector<std::string> args;
    int line = 0;
    // Numbers are read once, when the script is parsed, so a line that parsed always plays.
    float sliderValue = 0.0f;   // slider
    float touchX = 0.0f;        // touch
    float touchY = 0.0f;        // touch
    int finger = 1;             // touch; the optional fourth argument
    double awaitTimeout = 60.0; // await: simulated seconds to wait at most
};

struct ScriptParseResult {
    /// In play order: between two awaits sorted by time (file order kept for equal times); an
    /// await plays after every line above it and before every line below it.
    std::vector<ScriptAction> actions;
    std::vector<std::string> errors; // "line N: ..." for every bad line
};

/// Parses script text. Blank lines and lines starting with '#' are ignored. Times must be finite
/// and not negative; slider values and touch positions finite numbers a float holds, where a
/// value too small for a normal float (other than zero) is refused rather than flushed; fingers
/// whole numbers an int holds; an await's time-out a finite number of seconds above 0.
ScriptParseResult ParseScript(const std::string& text);
/// Reads and parses a script file; a missing or unreadable file, or a directory, is one error.
ScriptParseResult LoadScript(const std::string& path);

} // namespace app
