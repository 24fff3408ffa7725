#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/options.h"
#include "app/script.h"
#include "engine/core/engine.h"
#include "engine/settings/settings_store.h"

namespace app {

/// One process's game: the engine with its modules, the registered scenes, the saved progress,
/// scripted input and the end-of-run report. The binary and the end-to-end tests both drive it.
class Game {
public:
    explicit Game(Options options, ScriptParseResult script = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// Loads the start scene (the --scene flag or the default) with the values the menus would
    /// have handed over (--level, --train).
    void Start();
    /// Runs one frame of the fixed headless frame time (or `dt` when given).
    void Step(double dt = -1.0);
    /// Runs until --frames/--seconds are used up, a script says quit, or `stop` returns true.
    void RunHeadless(const std::function<bool()>& stop = {});
    bool quitRequested() const { return quit_; }
    /// Why the script stopped the run (an await that timed out), or empty.
    const std::string& scriptError() const { return scriptError_; }
    /// When the script is held at an await whose element is still not shown: which await (its
    /// line and name) and how long it waited, for a run that ended before it was met. Empty when
    /// the script is not waiting (or its await already timed out: see scriptError()).
    std::string AwaitStillWaiting();

    engine::Engine& engine() { return *engine_; }
    const Options& options() const { return options_; }
    double simSeconds() const;
    /// A race the autopilot drives that has no winner yet.
    bool RaceStillOpen() const;
    long long frames() const;

    /// The run's state as one JSON object (what `--report json` and the `state` verb print).
    nlohmann::json StateJson() const;
    /// The ad framework's part of the state: what the networks showed and were asked, the
    /// analytics events of this run, and the framework's overlays among the popups.
    void AdsReport(nlohmann::json& j) const;
    /// Extra report fields from a subsystem (the autopilot adds its own).
    void AddReportSource(std::function<void(nlohmann::json&)> source);

private:
    void RunScriptActions();
    void RunScriptAction(const ScriptAction& action);
    /// Whether the await at nextAction_ is met; ends the run once its time-out has passed.
    bool AwaitMet(const ScriptAction& action, double now);

    Options options_;
    ScriptParseResult script_;
    size_t nextAction_ = 0;
    double segmentStart_ = 0.0;        // when the last await was met
    std::optional<double> awaitSince_; // when the pending await began to hold
    std::string scriptError_;
    std::unique_ptr<engine::SettingsStore> store_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::function<void(nlohmann::json&)>> reportSources_;
    std::chrono::steady_clock::time_point wallStart_;
    bool quit_ = false;
};

} // namespace app
