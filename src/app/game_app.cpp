#include "app/game_app.h"

#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/exit_status.h"
#include "app/game.h"
#include "app/identity.h"
#include "app/stop_signal.h"
#include "app/window_loop.h"
#include "engine/core/crash_report.h"
#include "engine/core/log.h"
#include "engine/desktop/desktop_notification.h"
#include "engine/settings/data_dir_lock.h"
#include "state/content.h"
#include "state/process_state.h"

namespace app {

namespace {

int PrintSettings(const std::string& dataDir) {
    // Looking must not make a store (or the folder for one) where the player has none.
    std::error_code missing;
    if (!std::filesystem::exists(std::filesystem::path(dataDir) / "settings.db", missing)) {
        return 0;
    }
    auto store = engine::SettingsStore::Open(dataDir);
    if (const std::string problem = store->SaveProblem(); !problem.empty()) {
        std::cerr << "steelrail: " << problem << '\n';
    }
    for (const auto& entry : store->All()) {
        const bool isInt = entry.type == engine::SettingsStore::Entry::Type::Int;
        std::string value = isInt ? std::to_string(entry.intValue) : entry.text;
        if (entry.outOfRange) {
            value += " (stored " + std::to_string(*entry.outOfRange) + ", outside 32 bits)";
        }
        std::cout << entry.key << '\t' << (isInt ? "int" : "string") << '\t' << value << '\n';
    }
    return 0;
}

int PrintEvents(const std::string& dataDir) {
    std::error_code missing;
    if (!std::filesystem::exists(std::filesystem::path(dataDir) / "settings.db", missing)) {
        return 0;
    }
    auto store = engine::SettingsStore::Open(dataDir);
    for (const auto& event : store->Events().All()) {
        std::cout << event.name << '\t' << event.param << '\t' << fmt::format("{:.3f}", event.at) << '\n';
    }
    return 0;
}

/// A reminder that came due: its timer runs the game with the title and the message. It opens no
/// window and touches no saved progress, so it runs beside a game that is playing.
int ShowNotification(const std::vector<std::string>& words) {
    std::string problem;
    if (!engine::ShowDesktopNotification({GameIdentity().productName, words[0], words[1]},
                                         std::chrono::seconds(5), problem)) {
        std::cerr << "steelrail: the notification was not shown: " << problem << '\n';
        return kExitRunFailed;
    }
    return kExitSuccess;
}

} // namespace

int RunGame(int argc, char** argv) {
    ParsedOptions parsed = ParseOptions(argc, argv);
    if (parsed.exitCode >= 0) {
        return parsed.exitCode;
    }
    Options& options = parsed.options;
    engine::SetLogLevel(options.logLevel);
    if (options.printSettings) {
        return PrintSettings(options.dataDir);
    }
    if (options.printEvents) {
        return PrintEvents(options.dataDir);
    }
    if (options.showNotification.size() == 2) {
        return ShowNotification(options.showNotification);
    }
    ScriptParseResult script;
    if (!options.script.empty()) {
        script = LoadScript(options.script);
        if (!script.errors.empty()) {
            for (const auto& error : script.errors) {
                std::cerr << "steelrail: " << error << '\n';
            }
            std::cerr << "steelrail: the run did not start\n";
            return kExitUsage;
        }
    }
    std::string held;
    const auto lock = engine::DataDirLock::Acquire(options.dataDir, DataDirLockName(), held);
    if (!lock) {
        std::cerr << "steelrail: " << held << "; the run did not start\n";
        return kExitDataDirHeld;
    }
    if (!options.contentDir.empty()) {
        content::SetDirectory(options.contentDir);
    }
    // Before the window opens: SDL only claims the signals nobody has handled yet.
    InstallStopSignals();
    // A fatal signal or an uncaught exception leaves a report in the data directory.
    engine::crash::Install(options.dataDir);
    // The process starts as every test's game does, whatever the order of static initialisation.
    ProcessState::ResetAll();
    options.silent = options.headless;
    Game game(options, std::move(script));
    game.Start();
    int status = 0;
    // Headless runs draw nothing unless a screenshot is asked for.
    if (!options.headless || !options.screenshot.empty()) {
        status = RunWindowed(game);
    } else {
        game.RunHeadless();
    }
    if (options.report == "json") {
        std::cout << game.StateJson().dump() << std::endl;
    }
    if (!game.scriptError().empty()) {
        std::cerr << "steelrail: " << game.scriptError() << '\n';
        status = kExitRunFailed;
    } else if (!StopSignalled()) {
        // The run's end came before what the script was waiting for: whatever the lines below
        // the await were to check never ran, so the run did not do what it was asked.
        if (const std::string waiting = game.AwaitStillWaiting(); !waiting.empty()) {
            std::cerr << "steelrail: " << waiting << '\n';
            status = kExitRunFailed;
        }
    }
    if (StopSignalled()) {
        // The run was cut short: the report and the saved progress are whole, but whoever started
        // the run should not mistake it for one that ran its course.
        std::cerr << "steelrail: stopped by signal " << StopSignal() << " (" << StopSignalName(StopSignal())
                  << ")\n";
        status = 128 + StopSignal();
    }
    return status;
}

} // namespace app
