#pragma once

#include <cstddef>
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

/// The largest script file read; a larger one is refused before a line of it is parsed.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;
/// Bad lines listed one by one; the rest are counted in one last line.
inline constexpr std::size_t kMaxListedScriptErrors = 20;

struct ScriptParseResult {
    /// In play order: between two awaits sorted by time (file order kept for equal times); an
    /// await plays after every line above it and before every line below it.
    std::vector<ScriptAction> actions;
    /// "line N: ..." for the first kMaxListedScriptErrors bad lines, then "and K more bad lines,
    /// not listed" when there were more.
    std::vector<std::string> errors;
};

/// Parses script text. Blank lines and lines starting with '#' are ignored. Times must be finite
/// and not negative; slider values and touch positions finite numbers a float holds, where a
/// value too small for a normal float (other than zero) is refused rather than flushed; fingers
/// whole numbers an int holds; an await's time-out a finite number of seconds above 0.
ScriptParseResult ParseScript(const std::string& text);
/// Reads and parses a script file. Only a regular file of at most kMaxScriptBytes is read: a
/// missing or unreadable file, a directory, a named pipe, a device or a larger file is one error.
/// Every error starts "script PATH".
ScriptParseResult LoadScript(const std::string& path);

} // namespace app
