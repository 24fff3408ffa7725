#include "app/options.h"

#include <cstdlib>

#include <CLI/CLI.hpp>

namespace app {

std::string DefaultDataDir() {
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
    Options& o = parsed.options;
    CLI::App cli{"Steelrail - drive a train along real rails.\n"
                 "Without flags the game opens a window; --headless runs without one."};
    cli.add_flag("--headless", o.headless, "Run without a window (fixed frame time, reproducible)");
    cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", o.seconds, "Stop after S seconds of unscaled game time")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--fps", o.fps, "Frame rate of the fixed headless frame time")
        ->check(CLI::Range(1.0, 1000.0));
    cli.add_option("--data-dir", o.dataDir, "Where saved progress lives (default $XDG_DATA_HOME/steelrail)");
    cli.add_option("--scene", o.scene, "Scene to start in (e.g. Game_levels, FreeMode-Unlimited)");
    cli.add_option("--seed", o.seed, "Seed of every random choice");
    cli.add_option("--script", o.script, "Timed input file: '<seconds> <verb> <args>' per line");
    cli.add_flag("--settings", o.printSettings, "Print every saved key (key, type, value) and exit");
    cli.add_option("--report", o.report, "Print a summary at the end (json)")->check(CLI::IsMember({"json"}));
    cli.add_flag("--autopilot", o.autopilot, "Let the autopilot drive with the player's controls");
    cli.add_option("--level", o.level, "Campaign level to play (1-10), as the level page would choose it")
        ->check(CLI::Range(1, 10));
    cli.add_option("--train", o.train, "Train to drive (0-6), as the train page would store it")
        ->check(CLI::Range(0, 6));
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the frame at --at-seconds");
    cli.add_option("--at-seconds", o.atSeconds, "When to take the screenshot")->check(CLI::NonNegativeNumber);
    cli.add_option("--max-fps", o.maxFps, "Frame cap of a drawing run (0: as fast as possible)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--msaa", o.msaa, "Multisampling: auto (off on a software renderer), on, off")
        ->check(CLI::IsMember({"auto", "on", "off"}));
    cli.add_option("--config-url", o.configUrl, "Address of the remote configuration document");
    cli.add_flag("--offline", o.offline, "Treat the network as unreachable");
    cli.add_option("--log-level", o.logLevel, "Log level: trace, debug, info, warn, error, off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical", "off"}));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        parsed.exitCode = cli.exit(e);
        return parsed;
    }
    if (o.dataDir.empty()) {
        o.dataDir = DefaultDataDir();
    }
    return parsed;
}

} // namespace app
