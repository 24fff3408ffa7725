/*
 * Turns argv into a filled Options, or into an exit status when the run should stop at once. Small
 * factories build CLI11 validators, each pairing a check that returns an empty string for good
 * text with a phrase for the help. ParseOptions binds flags straight to the fields, so a flag that
 * is left out keeps the default from the header. The window size, ad fill and ad video flags go
 * through local strings instead, and are turned into fields after a successful parse. The two
 * parsers behind the first two serve both as check and as reader, so both steps accept the same
 * texts.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/exit_status.h"
#include "engine/core/wall_clock.h"
#include "scenes/scene_registry.h"

namespace app {

namespace {

// Doubles as the marker for "no upper end": no finite value compares greater than it, and NumberIn
// words its range as "or more" when it sees it.
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

/// Finite numbers from `lo` to `hi`. CLI11's own range checks let NaN through (every comparison
/// with it is false) and print an open upper end as 1.79769e+308.
CLI::Validator NumberIn(double lo, double hi = kUnbounded) {
    // Built once and captured by value, because the validator outlives this call; the same words
    // serve the refusal and the help.
    const std::string range =
        hi == kUnbounded ? fmt::format("{:g} or more", lo) : fmt::format("from {:g} to {:g}", lo, hi);
    return CLI::Validator(
        [lo, hi, range](std::string& text) -> std::string {
            double value = 0.0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            // from_chars stops at the first character it can't use, so `ptr != end` is what
            // refuses "1.5s". It also reads "inf" without an error, which an unbounded range would
            // let through but for isfinite. Both ends are allowed: with 1 to 1000, "1e3" passes
            // and "1000.5" does not.
            if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < lo || value > hi) {
                return fmt::format("'{}' is not a number {}", text, range);
            }
            return {};
        },
        range);
}

/// Whole numbers from `lo` to `hi`, in plain decimal. CLI11 alone reads "0x10" as hex, lets ""
/// through as no value, converts only after its range check (so "1.5" passes as a level), and
/// words each refusal differently; a count past the type's end must not wrap round.
CLI::Validator WholeNumberIn(long long lo, long long hi) {
    const std::string range = fmt::format("from {} to {}", lo, hi);
    return CLI::Validator(
        [lo, hi, range](std::string& text) -> std::string {
            long long value = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            // "1.5" stops at the point and "0x10" at the x, so both fail `ptr != end`. A number
            // too long for long long sets `ec`; one that fits but lies past the option's own type,
            // such as 4294967296 for the seed, fails against `hi`.
            if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi) {
                return fmt::format("'{}' is not a whole number {}", text, range);
            }
            return {};
        },
        range);
}

/// "WxH": the first window's size in pixels, each side within the sizes a desktop offers.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
    // The first x splits the text: "1280x720x2" leaves "720x2" for the height, where parsing stops
    // short of the end and the whole text is refused. Text without an x, the empty string
    // included, gives nullopt.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    const char* begin = text.data();
    const char* mid = begin + x;
    const char* end = begin + text.size();
    const auto w = std::from_chars(begin, mid, width);
    const auto h = std::from_chars(mid + 1, end, height);
    // Each number must fill its side completely, so the width has to stop exactly at the x and the
    // height at the end of the text. "x720" and "1280x" fail for their missing side.
    if (x == 0 || w.ec != std::errc() || w.ptr != mid || h.ec != std::errc() || h.ptr != end ||
        mid + 1 == end) {
        return std::nullopt;
    }
    // Both limits are inclusive: 320x7680 passes, 319x720 does not.
    if (width < kMinWindowSide || height < kMinWindowSide || width > kMaxWindowSide ||
        height > kMaxWindowSide) {
        return std::nullopt;
    }
    return std::pair{width, height};
}

CLI::Validator WindowSize() {
    const std::string range = fmt::format("WxH, each side from {} to {}", kMinWindowSide, kMaxWindowSide);
    return CLI::Validator(
        [range](std::string& text) -> std::string {
            return ParseWindowSize(text) ? std::string() : fmt::format("'{}' is not a size {}", text, range);
        },
        range);
}

CLI::Validator KnownScene() {
    const std::string names = fmt::format("{}", fmt::join(SceneNames(), ", "));
    return CLI::Validator(
        [names](std::string& name) -> std::string {
            // The match is exact, including upper and lower case.
            for (std::string_view known : SceneNames()) {
                if (name == known) {
                    return {};
                }
            }
            return fmt::format("there is no scene named '{}'; the scenes are {}", name, names);
        },
        "one of " + names);
}

CLI::Validator ExistingDirectory() {
    return CLI::Validator(
        [](std::string& path) -> std::string {
            // The error_code overloads keep a file system failure from throwing out of the parse;
            // exists then returns false, so a path that can't be examined is reported as missing.
            std::error_code ec;
            if (!std::filesystem::exists(path, ec)) {
                return fmt::format("there is no directory '{}'", path);
            }
            if (!std::filesystem::is_directory(path, ec)) {
                return fmt::format("'{}' is not a directory", path);
            }
            return {};
        },
        "DIR");
}

/// "1=P,2=P" (either entry may be left out); false on anything else. Writes into `fill`.
bool ParseAdFill(const std::string& text, double (&fill)[2]) {
    // Takes "1=0.5,2=1" apart as follows: the comma at 5 gives "1=0.5", then `at` is 6, no further
    // comma is found, and "2=1" runs to the end. Empty text succeeds and leaves `fill` as it was.
    // Entries are stored as they are read, so a failure in the second leaves the first already
    // written.
    size_t at = 0;
    while (at < text.size()) {
        // find returns npos when no comma is left, and min brings that down to the text's end.
        const size_t end = std::min(text.find(',', at), text.size());
        const std::string entry = text.substr(at, end - at);
        // The length test comes first so that the two index reads stay inside the entry; it also
        // refuses an empty entry between two commas.
        if (entry.size() < 3 || (entry[0] != '1' && entry[0] != '2') || entry[1] != '=') {
            return false;
        }
        double p = -1.0;
        const char* first = entry.data() + 2;
        const char* last = entry.data() + entry.size();
        const auto [ptr, ec] = std::from_chars(first, last, p);
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (ec != std::errc() || ptr != last || !(p >= 0.0 && p <= 1.0)) {
            return false;
        }
        // Network 1 goes to slot 0 and network 2 to slot 1; if a network is named twice, the later
        // chance wins.
        fill[entry[0] == '1' ? 0 : 1] = p;
        at = end + 1;
    }
    return true;
}

CLI::Validator AdFill() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // A scratch array: the check needs the verdict alone, and the real values are stored
            // after the parse.
            double fill[2] = {1.0, 1.0};
            return ParseAdFill(text, fill) ? std::string()
                                           : "expected NETWORK=CHANCE pairs such as 1=0.5,2=1";
        },
        "1=P,2=P");
}

/// An http or https address: the ad framework fetches nothing else.
CLI::Validator WebAddress() {
    return CLI::Validator(
        [](std::string& url) -> std::string {
            // rfind from position 0 can match nowhere but at the start, so this is a prefix test.
            // It is case-sensitive.
            const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
            return web && url.find_first_of(" \t\n") == std::string::npos
                       ? std::string()
                       : fmt::format("'{}' is not an http or https address", url);
        },
        "URL");
}

} // namespace

std::string DefaultDataDir() {
    // A variable set to nothing counts as unset; otherwise the path would begin at the root, as
    // "/steelrail".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/steelrail";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/steelrail";
    }
    return "steelrail-data";
}

ParsedOptions ParseOptions(int argc, char** argv) {
    ParsedOptions parsed;
    // CLI11 keeps references to these fields and writes through them during parse, so `parsed`
    // must stay in place until then.
    Options& o = parsed.options;
    CLI::App cli{"Steelrail - drive a train along real rails.\n"
                 "Without flags the game opens a window; --headless runs without one."};
    cli.add_flag("--headless", o.headless, "Run without a window (fixed frame time, reproducible)");
    cli.add_option("--frames", o.frames, "Stop after N frames")
        ->check(WholeNumberIn(0, std::numeric_limits<long long>::max()));
    cli.add_option("--seconds", o.seconds, "Stop after S seconds of unscaled game time")
        ->check(NumberIn(0.0));
    cli.add_option("--fps", o.fps, "Frame rate of the fixed headless frame time")
        ->check(NumberIn(1.0, 1000.0));
    cli.add_option("--data-dir", o.dataDir, "Where saved progress lives (default $XDG_DATA_HOME/steelrail)");
    cli.add_option("--content-dir", o.contentDir,
                   "Folder of the game's content (trains, levels, layouts); wins over $STEELRAIL_CONTENT")
        ->check(ExistingDirectory());
    cli.add_option("--scene", o.scene, "Scene to start in")->check(KnownScene());
    cli.add_option("--seed", o.seed, "Seed of every random choice")
        ->check(WholeNumberIn(0, std::numeric_limits<unsigned>::max()));
    cli.add_option("--script", o.script, "Timed input file: '<seconds> <verb> <args>' per line");
    cli.add_flag("--settings", o.printSettings, "Print every saved key (key, type, value) and exit");
    cli.add_option("--report", o.report, "Print a summary at the end (json)")->check(CLI::IsMember({"json"}));
    cli.add_option("--ads-server", o.adsServer,
                   "Fetch the ad configuration from URL/allcomman.xml and URL/PromotionXmls/<category>.xml")
        ->check(WebAddress());
    cli.add_flag("--autopilot", o.autopilot, "Let the autopilot drive with the player's controls");
    cli.add_option("--level", o.level, "Campaign level to play (1-10), as the level page would choose it")
        ->check(WholeNumberIn(1, 10));
    // Train 0 is a real choice, so the field is optional: without the flag it stays empty and
    // can't be mistaken for train 0. The theme works the same way.
    cli.add_option("--train", o.train, "Train to drive (0-6), as the train page would store it")
        ->check(WholeNumberIn(0, 6));
    cli.add_option("--theme", o.theme, "Race landscape (0-4) every race is run in, and ThemePreview shows")
        ->check(WholeNumberIn(0, 4));
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the frame at --at-seconds");
    cli.add_option("--at-seconds", o.atSeconds, "When to take the screenshot")->check(NumberIn(0.0));
    // Must live until parse has run, as must the other local strings bound below.
    std::string windowSize;
    cli.add_option("--window-size", windowSize, "Size of the first window in pixels, e.g. 1280x720")
        ->check(WindowSize());
    cli.add_option("--max-fps", o.maxFps, "Frame cap of a drawing run (0: as fast as possible)")
        ->check(NumberIn(0.0));
    cli.add_option(
        "--trace-frames", o.traceFrames,
        "Write each drawn frame's times (simulate, render submit, fence wait, swap) to a CSV file");
    cli.add_option("--msaa", o.msaa, "Multisampling: auto (off on a software renderer), on, off")
        ->check(CLI::IsMember({"auto", "on", "off"}));
    cli.add_option("--config-url", o.configUrl, "Address of the remote configuration document");
    // The check runs before this callback, so text that ParseIso can't read ends in a usage error
    // and doesn't reach `o.now`.
    cli.add_option_function<std::string>(
           "--now", [&o](const std::string& text) { o.now = engine::WallClock::ParseIso(text); },
           "Start the run's wall clock at TIME (YYYY-MM-DDTHH:MM:SS, UTC); it then runs with the game's time")
        ->type_name("TIME")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                return engine::WallClock::ParseIso(text)
                           ? std::string()
                           : fmt::format("'{}' is not a time like 2027-03-01T09:00:00", text);
            },
            ""));
    CLI::Option* offline = cli.add_flag("--offline", o.offline, "Treat the network as unreachable");
    // Giving both flags is a parse error, so `offline` and `online` are not both true after a
    // successful parse.
    cli.add_flag("--online", o.online, "Treat the network as reachable, whatever the desktop reports")
        ->excludes(offline);
    cli.add_option("--log-level", o.logLevel, "Log level: trace, debug, info, warn, error, off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical", "off"}));
    std::string adFill;
    cli.add_option("--ad-fill", adFill, "Chance each simulated ad network fills a load, e.g. 1=1,2=0.5")
        ->check(AdFill());
    cli.add_option("--ad-latency", o.adLatency, "Seconds a simulated ad load takes")
        ->check(NumberIn(0.0, 3600.0));
    std::string adVideo = "watched";
    cli.add_option("--ad-video", adVideo, "How a reward video ends: watched or closed (early)")
        ->check(CLI::IsMember({"watched", "closed"}));
    cli.add_option("--ad-video-seconds", o.adVideoSeconds, "Length of a reward video")
        ->check(NumberIn(0.1, 3600.0));
    // The delimiter splits "rewarded,banner" into two entries, each checked by itself. A given
    // list replaces the default of four kinds and isn't added to it.
    cli.add_option(
           "--ad-kinds", o.adKinds,
           "Kinds of ad the simulated networks serve (others never fill): interstitial, rewarded, banner, "
           "app_open")
        ->delimiter(',')
        ->check(CLI::IsMember({"interstitial", "rewarded", "banner", "app_open"}));
    cli.add_option("--consent", o.consent, "Answer the ad consent question without showing it: yes or no")
        ->check(CLI::IsMember({"yes", "no"}));
    cli.add_flag("--events", o.printEvents,
                 "Print the kept analytics events (name, parameter, time) and exit");
    cli.add_option("--show-notification", o.showNotification,
                   "Show a desktop notification (the title, then the message) and exit; what a reminder runs")
        ->expected(2)
        ->allow_extra_args(false)
        ->type_name("TEXT");
    // A request for help arrives as an exception too, with code 0; cli.exit prints the help or the
    // error and returns that code. The early return skips the steps below, so the options may be
    // half filled, and callers must look at exitCode first. It stays -1 on success.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11's codes (105 for a bad value, ...) mean nothing to a shell; a usage error is 2,
        // as a bad script is.
        parsed.exitCode = cli.exit(e) == 0 ? kExitSuccess : kExitUsage;
        return parsed;
    }
    if (o.dataDir.empty()) {
        o.dataDir = DefaultDataDir();
    }
    // The result can be ignored: AdFill has already accepted this text with the same parser, and
    // without the flag the empty string leaves both chances at 1.
    ParseAdFill(adFill, o.adFill);
    o.adVideoWatched = adVideo == "watched";
    // Without the flag the text is empty and no size comes back, which keeps the default 1280 by
    // 720.
    if (const auto size = ParseWindowSize(windowSize)) {
        o.windowWidth = size->first;
        o.windowHeight = size->second;
    }
    return parsed;
}

} // namespace app
