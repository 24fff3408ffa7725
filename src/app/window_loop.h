#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sdl_input.h"

namespace engine {
class Renderer;
class RenderModule;
class Window;
} // namespace engine

namespace app {

class Game;

struct WindowLoopOptions {
    bool hidden = false;
    int width = 1280;
    int height = 720;
    /// Every frame advances by the game's fixed frame time (1/--fps) with no frame cap, as a
    /// headless run does, so what a screenshot shows does not depend on the machine.
    bool fixedFrameTime = false;
    /// False: only the frame a screenshot is taken of is drawn; the rest only simulate.
    bool drawEveryFrame = true;
};

/// Figures of a run that drew. Frame times run from one finished frame to the next (the GL
/// reached the frame's fence), so they include the GL's own work, without the frame cap's wait
/// or the writing of a screenshot; render_fps is frames drawn per second of the whole run of
/// drawn frames, wait included.
struct DrawFigures {
    long long framesDrawn = 0;
    double renderFps = 0.0;
    double frameMsP50 = 0.0;
    double frameMsP99 = 0.0;
    double simMsMean = 0.0;
    double drawMsMean = 0.0;
    /// Of draw_ms, the time blocked until the GL finished the frame before.
    double fenceWaitMsMean = 0.0;
};

/// The game in a window: SDL events into the engine's input, real frame time with a cap, the
/// engine's frame drawn by the render module, then screenshots and the swap.
class WindowLoop {
    using Clock = std::chrono::steady_clock;

public:
    /// Null, with a log line, when no window or GL renderer can be made.
    static std::unique_ptr<WindowLoop> Create(Game& game, const WindowLoopOptions& options = {});
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    /// Runs until the window closes, a script quits, --frames/--seconds are used up, or the
    /// screenshot of --screenshot was taken (when no limit was given). False when a screenshot
    /// was asked for and could not be written.
    bool Run();
    /// One frame of `dt` seconds: events, the engine frame (drawn when drawing, after the GL
    /// finished the frame before), the screenshot if due, the swap.
    void Frame(double dt);

    /// Writes the next drawn frame to `path` (F12 uses it with a file in the data dir).
    void RequestScreenshot(std::string path) { pendingShot_ = std::move(path); }
    /// Draws every frame from now on, or only photographed ones.
    void SetDrawEveryFrame(bool draw) { options_.drawEveryFrame = draw; }
    bool screenshotTaken() const { return shotTaken_; }
    bool quitRequested() const { return quit_; }

    DrawFigures Figures() const;
    engine::Window& window() { return *window_; }
    engine::RenderModule& renderModule() { return *module_; }
    SdlInput& input() { return *input_; }

    /// Writes the trace of every drawn frame (see --trace-frames) to `path` as CSV; false, logged,
    /// when the file cannot be written.
    bool WriteFrameTrace(const std::string& path) const;

private:
    /// Keeps the screen awake and follows the full-screen changes the game asked for.
    void ApplyPlatformRequests();
    /// One drawn frame's phases, in milliseconds of wall time.
    struct FrameTrace {
        long long frame = 0;    // frames drawn before this one
        double simSeconds = 0;  // game time when it began
        double wallMs = 0;      // since the first traced frame began
        double simMs = 0;       // events and the engine's frame without the drawing
        double submitMs = 0;    // scene walk, UI and GL commands, without the fence wait
        double fenceWaitMs = 0; // blocked until the GL finished the frame before
        double swapMs = 0;
        double frameMs = -1; // the frame time the report counts (-1: never finished)
        int instances = 0;   // meshes drawn
        int drawCalls = 0;
        int triangles = 0;
        int uploads = 0; // meshes drawn for the first time
        int uiQuads = 0;
        std::string scene;
    };

    WindowLoop(Game& game, const WindowLoopOptions& options);
    std::string F12Path() const;
    /// Waits until the GL has finished the last swapped frame and times it.
    void FinishDrawnFrame();
    /// Times every frame the GL was seen to finish since the last call.
    void NoteFinishedFrames();

    Game& game_;
    WindowLoopOptions options_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    engine::RenderModule* module_ = nullptr;
    std::unique_ptr<SdlInput> input_;
    std::shared_ptr<DrawFigures> figures_;

    std::string pendingShot_;
    bool shotTaken_ = false;
    bool shotFailed_ = false;
    bool quit_ = false;
    bool screenSaverOff_ = false;
    std::size_t fullscreenApplied_ = 0; // requests of engine::Platform already applied
    bool openedFullscreen_ = false;     // the mode the window was in before the first request

    std::vector<double> frameMs_;
    // Where the frame being timed began: the end of the frame before it, or the start of the
    // first frame drawn after frames that were not.
    std::optional<std::chrono::steady_clock::time_point> periodStart_;
    double excludedMs_ = 0.0; // frame cap waits and screenshots since periodStart_
    long long framesFinishedSeen_ = 0;
    double simMsTotal_ = 0.0;
    double drawMsTotal_ = 0.0;
    double fenceWaitMsTotal_ = 0.0;
    double drawnWallSeconds_ = 0.0;
    bool tracing_ = false;
    std::vector<FrameTrace> trace_;
    Clock::time_point traceStart_{};
};

/// Runs the game with drawing: in a window, or (for --headless --screenshot) in a hidden
/// offscreen one. Falls back to the headless run when a windowed start finds no GL.
/// Returns the process exit status.
int RunWindowed(Game& game);

} // namespace app
