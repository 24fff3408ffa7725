/*
 * Runs the game in a window, visible or hidden, and measures what its frames cost. Setup creates
 * the window, then the renderer, the render module and the input, and teardown runs the other way
 * because each leans on the ones before. Every pass of the loop pumps events, steps the game
 * (which also draws), takes a pending screenshot, swaps, and may sleep to keep the frame cap. A
 * drawn frame's duration is known only once the window reports it finished, usually during the
 * next frame, so timings are filled in late and the last frame is waited for before figures and
 * trace are written. Headless runs use fixed time steps and draw only for a screenshot.
 */
#include "app/window_loop.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <thread>

#include <SDL.h>

#include <fmt/format.h>

#include "ads/app_open_ad_manager.h"
#include "app/exit_status.h"
#include "app/game.h"
#include "app/identity.h"
#include "app/stop_signal.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/input/input.h"
#include "engine/render/render_module.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_space.h"
#include "engine/render/window.h"
#include "engine/ui/ui_layout.h"
#include "ui_kit/icons.h"
#include "world/pattern_manager.h"

namespace app {

namespace {

// The steady clock does not jump when the system time is changed.
double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// A real frame longer than this (a dragged window, a debugger stop) is simulated as this long,
/// so the train does not jump.
constexpr double kLongestFrame = 0.1;

} // namespace

WindowLoop::WindowLoop(Game& game, const WindowLoopOptions& options)
    : game_(game), options_(options), figures_(std::make_shared<DrawFigures>()),
      tracing_(!game.options().traceFrames.empty()) {}

// Returns null if any step fails. What was built by then is torn down by the destructor, which is
// why that copes with a loop that is only partly set up.
std::unique_ptr<WindowLoop> WindowLoop::Create(Game& game, const WindowLoopOptions& options) {
    std::unique_ptr<WindowLoop> loop(new WindowLoop(game, options));
    engine::WindowOptions w;
    w.title = GameIdentity().productName;
    w.width = options.width;
    w.height = options.height;
    w.hidden = options.hidden;
    // A text that does not parse as a multisampling mode falls back to Auto.
    w.multisampling = engine::ParseMultisampling(game.options().msaa).value_or(engine::Multisampling::Auto);
    // Our own cap paces the frames; vsync would only add a second, coarser one.
    w.vsync = !options.fixedFrameTime && game.options().maxFps > 0.0;
    loop->window_ = engine::Window::Create(w);
    if (!loop->window_) {
        return nullptr;
    }
    loop->renderer_ = engine::Renderer::Create(*loop->window_, FontPath());
    if (!loop->renderer_) {
        engine::Log("render")->error("the renderer did not start");
        return nullptr;
    }
    engine::Engine& e = game.engine();
    loop->module_ = &e.AddModule<engine::RenderModule>(*loop->renderer_);
    RegisterGameIcons(*loop->module_);
    // When not every frame is drawn the module starts disabled, and Frame enables it for a frame
    // with a screenshot pending.
    loop->module_->SetEnabled(options.drawEveryFrame);
    engine::Input* input = e.GetModule<engine::Input>();
    if (!input) {
        engine::Log("input")->error("the game has no input module");
        // The engine already holds the render module here; destroying `loop` detaches it from the
        // renderer that goes away with it.
        return nullptr;
    }
    loop->input_ = std::make_unique<SdlInput>(*loop->window_, *input);
    // The source captures the shared figures and not the loop, so a report can still be made after
    // the loop is gone.
    game.AddReportSource([figures = loop->figures_](nlohmann::json& j) {
        // A run that drew nothing leaves these fields out of the report instead of writing zeros.
        if (figures->framesDrawn == 0) {
            return;
        }
        j["frames_drawn"] = figures->framesDrawn;
        j["render_fps"] = figures->renderFps;
        j["frame_ms_p50"] = figures->frameMsP50;
        j["frame_ms_p99"] = figures->frameMsP99;
        j["sim_ms_mean"] = figures->simMsMean;
        j["draw_ms_mean"] = figures->drawMsMean;
    });
    return loop;
}

WindowLoop::~WindowLoop() {
    *figures_ = Figures();
    if (module_) {
        // The engine keeps the module; its meshes must go while the GL context still exists.
        module_->DropRenderer();
    }
    // The input refers to the window, and the renderer needs the window's GL context, so the
    // window goes last.
    input_.reset();
    renderer_.reset();
    window_.reset();
}

DrawFigures WindowLoop::Figures() const {
    DrawFigures f;
    f.framesDrawn = static_cast<long long>(frameMs_.size());
    if (frameMs_.empty()) {
        return f;
    }
    std::vector<double> sorted = frameMs_;
    std::sort(sorted.begin(), sorted.end());
    auto percentile = [&](double p) {
        // For the sorted times 10, 20, 30, 40 the index for 0.5 is 2, giving 30, and for 0.99 it
        // is 3.96 cut to 3, giving 40. The min keeps a `p` of 1 inside the vector.
        const size_t index =
            std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
        return sorted[index];
    };
    const double n = static_cast<double>(frameMs_.size());
    f.frameMsP50 = percentile(0.5);
    f.frameMsP99 = percentile(0.99);
    f.simMsMean = simMsTotal_ / n;
    f.drawMsMean = drawMsTotal_ / n;
    f.fenceWaitMsMean = fenceWaitMsTotal_ / n;
    // These seconds include the sleep of the frame cap, while the frame times leave it out. With a
    // cap of 60, frames costing 4 ms still give a rate near 60.
    f.renderFps = drawnWallSeconds_ > 0.0 ? n / drawnWallSeconds_ : 0.0;
    return f;
}

std::string WindowLoop::F12Path() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::filesystem::path dir = std::filesystem::path(game_.options().dataDir) / "screenshots";
    std::error_code ec;
    // With an error code the call does not throw when the directory cannot be made; the path is
    // returned all the same.
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path path = dir / fmt::format("steelrail-{}.png", stamp);
    // The stamp is only good to a second, so a second picture within that second gets "-2", the
    // next "-3".
    for (int i = 2; std::filesystem::exists(path); ++i) {
        path = dir / fmt::format("steelrail-{}-{}.png", stamp, i);
    }
    return path.string();
}

void WindowLoop::ApplyPlatformRequests() {
    if (engine::Platform::keepScreenAwake && !screenSaverOff_) {
        SDL_DisableScreenSaver();
        screenSaverOff_ = true;
    }
    // On a desktop the window's mode is the player's: the game's request to leave full screen
    // and enter it again re-applies the mode the window opened in, and never forces a windowed
    // player into full screen.
    const auto& requests = engine::Platform::fullscreenRequests;
    // The opening mode must be read before the first request is applied, because after that the
    // window may show the result of a request.
    if (fullscreenApplied_ == 0 && !requests.empty()) {
        openedFullscreen_ = window_->IsFullscreen();
    }
    // The index is kept between calls, so each request in the growing list is handled once and in
    // order.
    for (; fullscreenApplied_ < requests.size(); ++fullscreenApplied_) {
        const bool wanted = requests[fullscreenApplied_] && openedFullscreen_;
        if (wanted != window_->IsFullscreen()) {
            window_->SetFullscreen(wanted);
        }
    }
}

// Simulates `dt` seconds and, if drawing is enabled, shows the result. The durations are taken
// around each stage, so moving a call here also moves its cost from one figure to another.
void WindowLoop::Frame(double dt) {
    const auto start = Clock::now();
    // Pumped before the step, so that the game finds this frame's input already queued.
    const WindowRequests requests = input_->Pump();
    if (requests.quit) {
        quit_ = true;
    }
    if (requests.screenshot) {
        RequestScreenshot(F12Path());
    }
    if (requests.foreground) {
        // Back from another window: the phone's return to the app, where an app-open ad may show.
        AppOpenAdManager::Instance().OnApplicationForeground();
    }
    // The interface lays itself out on what this window shows, drawn this frame or not.
    const engine::Rect shown = engine::UiSpace(glm::vec2(window_->DrawableSize())).VisibleReference();
    engine::SetUiScreen({shown.x, shown.y, shown.width, shown.height});

    // The sky of the section the train is on; the game keeps the name, the engine the looks.
    if (PatternManager* patterns = PatternManager::Instance()) {
        module_->SetSky(engine::RenderModule::SkyNamed(patterns->currentSky));
    }

    const Options& o = game_.options();
    const double now = game_.simSeconds();
    // Due on the step that reaches the time: with a shot at 2 s, a step of 0.02 s starting at 1.98
    // s qualifies. The 1e-9 absorbs rounding in the summed time, which could otherwise delay the
    // shot by one frame.
    const bool shotDue = !o.screenshot.empty() && !shotTaken_ && now + dt >= o.atSeconds - 1e-9;
    if (shotDue) {
        // If another screenshot is pending for this same frame, this path replaces it.
        pendingShot_ = o.screenshot;
    }
    const bool draw = options_.drawEveryFrame || !pendingShot_.empty();
    module_->SetEnabled(draw);
    if (!draw) {
        // The renderer waits for the last frame only when it draws the next one.
        FinishDrawnFrame();
    }

    // Enabling the module does not prove that it drew, so the count is compared after the step.
    const long long drawnBefore = module_->FramesDrawn();
    const double simSecondsBefore = game_.simSeconds();
    // The result is dropped: taking it here clears earlier waiting, so that the reading after the
    // step covers this frame alone.
    window_->TakeWaitMilliseconds();
    game_.Step(dt);
    // Applied after the step, so what the game asked for during it takes effect in the same frame.
    ApplyPlatformRequests();
    const bool drew = module_->FramesDrawn() > drawnBefore;
    const double renderMs = drew ? module_->LastRenderMilliseconds() : 0.0;
    const double stepMs = MillisecondsSince(start);
    const double fenceWaitMs = window_->TakeWaitMilliseconds();
    // With no earlier finished frame to count from, the period begins at this frame's own start,
    // and time excluded before it no longer matters.
    if (drew && !periodStart_) {
        periodStart_ = start;
        excludedMs_ = 0.0;
    }
    // The renderer waited for the frame before this one before drawing this one.
    NoteFinishedFrames();

    double shotMs = 0.0;
    // Read before the swap, after which the back buffer's content is undefined. If nothing was
    // drawn the path stays pending, which also keeps drawing enabled for the next frame.
    if (drew && !pendingShot_.empty()) {
        const auto shotStart = Clock::now();
        const bool ok = renderer_->Screenshot(pendingShot_);
        shotMs = MillisecondsSince(shotStart);
        // Only the screenshot from the options affects the result of the run. It counts as taken
        // even when writing fails, so it is not tried again.
        if (shotDue) {
            shotTaken_ = true;
            shotFailed_ = !ok;
        }
        pendingShot_.clear();
    }
    // Writing a PNG is not part of what a frame costs.
    excludedMs_ += shotMs;
    const auto swapStart = Clock::now();
    if (drew) {
        window_->Swap();
    }
    const double swapMs = MillisecondsSince(swapStart);
    if (drew) {
        // The step is timed from the start of the frame and contains the rendering. A step of 9 ms
        // with 6 ms of rendering adds 3 ms here, event handling included.
        simMsTotal_ += stepMs - renderMs;
        drawMsTotal_ += renderMs + swapMs;
        fenceWaitMsTotal_ += fenceWaitMs;
    }
    if (drew && tracing_) {
        // The first traced frame sets the zero point, so its `wallMs` is 0.
        if (trace_.empty()) {
            traceStart_ = start;
        }
        FrameTrace t;
        t.frame = drawnBefore;
        t.simSeconds = simSecondsBefore;
        t.wallMs = std::chrono::duration<double, std::milli>(start - traceStart_).count();
        t.simMs = stepMs - renderMs;
        // Rendering without the wait: 6 ms with 2 ms of waiting leaves 4. The two are measured
        // separately, so the max stops a small mismatch from going negative.
        t.submitMs = std::max(0.0, renderMs - fenceWaitMs);
        t.fenceWaitMs = fenceWaitMs;
        t.swapMs = swapMs;
        const engine::FrameStats& stats = renderer_->Stats();
        t.instances = stats.instances;
        t.drawCalls = stats.drawCalls;
        t.triangles = stats.triangles;
        t.uploads = module_->LastFrameUploads();
        t.uiQuads = stats.uiQuads;
        t.scene = game_.engine().activeSceneName();
        // `frameMs` is still unset here; NoteFinishedFrames fills it in once this frame is known
        // to be finished.
        trace_.push_back(std::move(t));
    }
}

bool WindowLoop::WriteFrameTrace(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        engine::Log("game")->error("cannot write the frame trace {}: {}", path, std::strerror(errno));
        return false;
    }
    fmt::print(file,
               "frame,sim_s,wall_ms,frame_ms,sim_ms,submit_ms,fence_wait_ms,swap_ms,instances,draw_calls,"
               "triangles,uploads,ui_quads,scene\n");
    for (const FrameTrace& t : trace_) {
        // The values must stay in the order of the header above, as nothing else ties a column to
        // its name.
        fmt::print(file, "{},{:.4f},{:.3f},{:.3f},{:.3f},{:.3f},{:.3f},{:.3f},{},{},{},{},{},{}\n", t.frame,
                   t.simSeconds, t.wallMs, t.frameMs, t.simMs, t.submitMs, t.fenceWaitMs, t.swapMs,
                   t.instances, t.drawCalls, t.triangles, t.uploads, t.uiQuads, t.scene);
    }
    const bool ok = std::ferror(file) == 0;
    // Output is buffered, so a full disk may show up only when fclose flushes it. The error flag
    // is read beforehand because the stream is gone afterwards, and fclose stands first so that it
    // runs in either case.
    if (std::fclose(file) != 0 || !ok) {
        engine::Log("game")->error("cannot write the frame trace {}", path);
        return false;
    }
    return true;
}

// Used where no later drawn frame will do the waiting: before a frame that is not drawn, and at
// the end of the run.
void WindowLoop::FinishDrawnFrame() {
    window_->WaitForSwappedFrame();
    NoteFinishedFrames();
}

void WindowLoop::NoteFinishedFrames() {
    // Without a newly finished frame there is nothing to record, and the running period goes on.
    if (window_->FramesFinished() == framesFinishedSeen_) {
        return;
    }
    framesFinishedSeen_ = window_->FramesFinished();
    const Clock::time_point finished = window_->LastFrameFinished();
    if (periodStart_) {
        const double ms = std::chrono::duration<double, std::milli>(finished - *periodStart_).count();
        // A period of 20 ms with 9 ms of sleep and 1 ms of writing a picture counts as 10 ms. The
        // max keeps the result from falling below zero when more was excluded than the period
        // lasted.
        frameMs_.push_back(std::max(0.0, ms - excludedMs_));
        // The k-th finished frame is the k-th drawn one: each drawn frame waits for the one before.
        if (tracing_ && frameMs_.size() <= trace_.size()) {
            trace_[frameMs_.size() - 1].frameMs = frameMs_.back();
        }
    }
    // The next frame is timed from this one's end, unless it is not drawn at all.
    periodStart_ = options_.drawEveryFrame ? std::optional<Clock::time_point>(finished) : std::nullopt;
    // Each excluded stretch is subtracted from one period only.
    excludedMs_ = 0.0;
}

// Returns false if a requested screenshot was missed or failed, or if the trace could not be
// written. Being closed or stopped by a signal is not a failure in itself.
bool WindowLoop::Run() {
    const Options& o = game_.options();
    const double fixedDt = 1.0 / o.fps;
    // 0 means no cap. A limit of 60 gives about 0.0167 s a frame.
    const double minFrame = !options_.fixedFrameTime && o.maxFps > 0.0 ? 1.0 / o.maxFps : 0.0;
    // A screenshot with no length given, in seconds or frames, ends the run once it is taken.
    const bool stopAfterShot = !o.screenshot.empty() && !o.seconds && !o.frames;
    auto last = Clock::now();
    // No frame has been measured yet, so the first one uses the fixed step in real time as well.
    double dt = fixedDt;
    // SDL leaves SIGTERM and SIGINT to our handler (installed first), so poll it like a close.
    while (!quit_ && !game_.quitRequested() && !StopSignalled()) {
        // Tested before the frame, so a limit of 0 runs none.
        if (o.frames && game_.frames() >= *o.frames) {
            break;
        }
        // Half a step of slack ends the run at the step nearest the limit despite rounding. With a
        // step of 0.02 and a limit of 1, the frame at 0.98 still runs (0.99) and the one at 1.00
        // does not (1.01).
        if (o.seconds && game_.simSeconds() + dt * 0.5 > *o.seconds) {
            break;
        }
        const auto frameStart = Clock::now();
        const long long drawnBefore = module_->FramesDrawn();
        Frame(dt);
        if (minFrame > 0.0 && !(stopAfterShot && shotTaken_)) {
            // Counted from the start of the frame, so its work uses up part of the wait: 5 ms of
            // work under a 16.7 ms cap leaves about 11.7 ms of sleep. A frame that is already late
            // does not sleep.
            const auto due = frameStart + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(minFrame));
            const auto sleepStart = Clock::now();
            std::this_thread::sleep_until(due);
            // Noted so that the cap's sleep is not taken for frame cost.
            excludedMs_ += MillisecondsSince(sleepStart);
        }
        const auto end = Clock::now();
        if (module_->FramesDrawn() > drawnBefore) {
            drawnWallSeconds_ += std::chrono::duration<double>(end - frameStart).count();
        }
        if (stopAfterShot && shotTaken_) {
            break;
        }
        // The measured time includes the sleep, so the simulation keeps pace with the clock. After
        // a stall of 2 s the next step is still 0.1 s.
        dt = options_.fixedFrameTime
                 ? fixedDt
                 : std::min(kLongestFrame, std::chrono::duration<double>(end - last).count());
        last = end;
    }
    // Must come before the figures and the trace, or the last drawn frame would be missing from
    // the first and have no duration in the second.
    FinishDrawnFrame();
    *figures_ = Figures();
    // Written before the screenshot check, so a run that missed its picture still leaves its
    // trace.
    const bool traced = !tracing_ || WriteFrameTrace(o.traceFrames);
    if (!o.screenshot.empty() && !shotTaken_) {
        engine::Log("game")->error("the run ended at {:.2f} s, before the screenshot at {:.2f} s",
                                   game_.simSeconds(), o.atSeconds);
        return false;
    }
    return !shotFailed_ && traced;
}

int RunWindowed(Game& game) {
    const Options& o = game.options();
    WindowLoopOptions w;
    w.width = o.windowWidth;
    w.height = o.windowHeight;
    // Headless hides the window, fixes the time step so that the machine's speed does not set it,
    // and skips drawing except for screenshots.
    w.hidden = o.headless;
    w.fixedFrameTime = o.headless;
    w.drawEveryFrame = !o.headless;
    // A DISPLAY naming no server makes SDL fall back to an offscreen driver: the game would run
    // in a window nobody can see. Someone who asked for a window gets told, not an invisible game.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // True when an X display is the one thing named: a Wayland display or an explicit driver means
    // SDL may rightly choose something else. Variables that are set but empty count as unset.
    const bool needsX = !o.headless && display && *display && !(wayland && *wayland) && !(driver && *driver);
    std::unique_ptr<WindowLoop> loop = WindowLoop::Create(game, w);
    const std::string used = loop ? loop->window().VideoDriver() : std::string();
    // Tested before the fallback below, so that a named display which does not work ends in an
    // error and not in a headless run.
    if (needsX && (!loop || used == "offscreen" || used == "dummy")) {
        engine::Log("game")->error("cannot open a window on the display '{}': is an X server running "
                                   "there? Set DISPLAY to one, or run with --headless",
                                   display);
        return kExitRunFailed;
    }
    if (!loop) {
        // A headless run gets here for its picture, which cannot be drawn without a context, so
        // running on would not help.
        if (o.headless) {
            engine::Log("game")->error("no OpenGL context for the screenshot {}", o.screenshot);
            return kExitRunFailed;
        }
        engine::Log("game")->warn("no window could be opened: running headless instead");
        // With no display to blame, the game still runs, just without drawing.
        game.RunHeadless();
        return kExitSuccess;
    }
    return loop->Run() ? kExitSuccess : kExitRunFailed;
}

} // namespace app
