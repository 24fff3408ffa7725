#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

/// Everything the command line can say to the game.
struct Options {
    bool headless = false;
    /// No audio device at all: sounds start and stop, but none is ever synthesised. The game
    /// binary's headless runs, which nothing listens to; tests that read the mix leave it off.
    bool silent = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    double fps = 60.0;
    std::string dataDir;
    std::string contentDir; // empty: $STEELRAIL_CONTENT, else the installed or source-tree content
    std::string scene;
    std::optional<unsigned> seed;
    std::string script;
    bool printSettings = false;
    std::string report;
    std::string adsServer; // the ad framework's documents come from here (URL/allcomman.xml, ...)
    bool autopilot = false;
    std::optional<int> level;
    std::optional<int> train;
    std::optional<int> theme;
    std::string screenshot;
    double atSeconds = 0.0;
    double maxFps = 60.0;
    int windowWidth = 1280; // the first window's size (--window-size WxH); the player may resize it
    int windowHeight = 720;
    std::string traceFrames;   // CSV of every drawn frame's phases, written when the run ends
    std::string msaa = "auto"; // multisampling of the window: auto (off on a software GL), on, off
    std::string configUrl;
    /// The wall clock at the start of the run (seconds since 1970 UTC), from --now.
    std::optional<double> now;
    bool offline = false; // --offline: the network counts as unreachable
    bool online = false;  // --online: as reachable, whatever the desktop says
    std::string logLevel = "warn";
    // The simulated ad networks and the consent answer.
    double adFill[2] = {1.0, 1.0}; // --ad-fill 1=P,2=P: chance a load of network 1, 2 succeeds
    double adLatency = 1.0;        // --ad-latency S: seconds a load takes
    bool adVideoWatched = true;    // --ad-video watched|closed
    double adVideoSeconds = 15.0;  // --ad-video-seconds S
    std::vector<std::string> adKinds{"interstitial", "rewarded", "banner", "app_open"}; // --ad-kinds: served
    std::string consent;      // --consent yes|no: answers the consent dialog without showing it
    bool printEvents = false; // --events: print the kept analytics events and exit
    /// --show-notification TITLE MESSAGE: what a reminder's timer runs; shows it and exits.
    std::vector<std::string> showNotification;
};

/// The sides --window-size accepts, in pixels.
inline constexpr int kMinWindowSide = 320;
inline constexpr int kMaxWindowSide = 7680;

struct ParsedOptions {
    Options options;
    int exitCode = -1; // >= 0: stop now with this status (0 help printed, kExitUsage a usage error)
};

/// Parses argv. Prints help or errors itself.
ParsedOptions ParseOptions(int argc, char** argv);

/// $XDG_DATA_HOME/steelrail, else ~/.local/share/steelrail, else ./steelrail-data.
std::string DefaultDataDir();

} // namespace app
