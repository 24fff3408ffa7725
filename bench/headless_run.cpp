// Whole headless runs with the autopilot driving, as `--headless --autopilot --seconds N` runs
// them: frames simulated per wall second over campaign level 1 and over 600 s of the endless
// line side by side, and the start-up a run pays before its first frame (game, scenes, sound
// bank, first scene build, first frame).
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/game.h"
#include "engine/core/log.h"
#include "state/process_state.h"

namespace {

struct Run {
    std::filesystem::path dataDir;
    std::unique_ptr<app::Game> game;

    ~Run() {
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
};

std::unique_ptr<Run> Make(bool endless, double seconds) {
    engine::SetLogLevel("error");
    ProcessState::ResetAll();
    auto run = std::make_unique<Run>();
    run->dataDir = std::filesystem::temp_directory_path() / "steelrail-bench-headless";
    std::filesystem::remove_all(run->dataDir);
    app::Options options;
    options.headless = true;
    options.autopilot = true;
    options.seconds = seconds;
    options.dataDir = run->dataDir.string();
    if (endless) {
        options.scene = "FreeMode-Unlimited";
        options.seed = 7;
    } else {
        options.scene = "Game_levels";
        options.level = 1;
    }
    run->game = std::make_unique<app::Game>(options);
    return run;
}

// One whole run per iteration; the figure is frames per wall second over all of them.
void BM_WholeRun(benchmark::State& state) {
    const bool endless = state.range(0) != 0;
    const double seconds = endless ? 600.0 : 150.0;
    long long frames = 0;
    double wall = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = Make(endless, seconds);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        run->game->Start();
        run->game->RunHeadless();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames += run->game->frames();
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    state.SetLabel(endless ? "endless 600 s, seed 7" : "campaign level 1, 150 s");
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["frames_per_wall_s"] = static_cast<double>(frames) / wall;
}
BENCHMARK(BM_WholeRun)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// From nothing to the first frame done: what a player waits for before the first picture.
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto run = Make(false, 1.0);
        run->game->Start();
        run->game->Step();
        benchmark::DoNotOptimize(run->game->frames());
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
