// Frames per second of the gameplay scene at 1280x720 through the whole window path (engine
// frame, render module, GL renderer, swap) on whatever GL the machine has (Mesa's llvmpipe
// without a GPU), with the simulation's and the drawing's share of a frame. Each frame waits for
// the GL to finish the one before it, so what is timed is finished frames, not queued ones; the
// drawn frame is timed with multisampling as the window options choose it and with it forced on.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "app/game.h"
#include "app/window_loop.h"
#include "engine/core/log.h"
#include "engine/render/render_module.h"
#include "engine/render/window.h"
#include "state/process_state.h"

namespace {

struct Session {
    std::filesystem::path dataDir;
    std::unique_ptr<app::Game> game;
    std::unique_ptr<app::WindowLoop> loop;

    ~Session() {
        loop.reset();
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
};

/// Campaign level 1 with the autopilot driving, past the opening fly-by.
std::unique_ptr<Session> Start(const char* msaa = "auto") {
    engine::SetLogLevel("error");
    ProcessState::ResetAll();
    auto s = std::make_unique<Session>();
    s->dataDir = std::filesystem::temp_directory_path() / "steelrail-bench-window";
    app::Options options;
    options.headless = true; // null audio; the window is made below
    options.scene = "Game_levels";
    options.level = 1;
    options.autopilot = true;
    options.dataDir = s->dataDir.string();
    options.msaa = msaa;
    s->game = std::make_unique<app::Game>(options);
    s->game->Start();
    app::WindowLoopOptions w;
    w.hidden = true;
    w.fixedFrameTime = true;
    w.drawEveryFrame = false;
    s->loop = app::WindowLoop::Create(*s->game, w);
    if (!s->loop) {
        return nullptr;
    }
    while (s->game->simSeconds() < 8.0) {
        s->loop->Frame(1.0 / 60.0);
    }
    return s;
}

void BM_GameplayFrameDrawn(benchmark::State& state) {
    auto session = Start(state.range(0) ? "on" : "auto");
    if (!session) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    session->loop->SetDrawEveryFrame(true);
    for (auto _ : state) {
        session->loop->Frame(1.0 / 60.0);
    }
    session->loop->window().WaitForSwappedFrame();
    const app::DrawFigures f = session->loop->Figures();
    state.counters["samples"] = session->loop->window().Samples();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["sim_ms"] = f.simMsMean;
    state.counters["draw_ms"] = f.drawMsMean;
    // The part of draw_ms spent idle until the GL finished the frame before: what the GL's own
    // threads, not this one, cost.
    state.counters["fence_wait_ms"] = f.fenceWaitMsMean;
    state.counters["frame_ms_p99"] = f.frameMsP99;
    state.counters["draw_share"] =
        f.simMsMean + f.drawMsMean > 0.0 ? f.drawMsMean / (f.simMsMean + f.drawMsMean) : 0.0;
}
BENCHMARK(BM_GameplayFrameDrawn)
    ->ArgName("msaa_on")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

void BM_GameplayFrameSimulatedOnly(benchmark::State& state) {
    auto session = Start();
    if (!session) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        session->loop->Frame(1.0 / 60.0);
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Ten seconds of driving: long runs would time the menus after the level ends.
BENCHMARK(BM_GameplayFrameSimulatedOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);

} // namespace
