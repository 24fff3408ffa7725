#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/gl_caps.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title; // the application sets its own
    int width = 1280;
    int height = 720;
    bool hidden = false; // for tests and screenshots: a context without a visible window
    bool resizable = true;
    bool vsync = true;
    int msaaSamples = 4; // when multisampling applies; dropped to 0 when the driver refuses it
    Multisampling multisampling = Multisampling::Auto;
};

/// An SDL2 window with an OpenGL 3.3 core context. Without a display (no DISPLAY nor
/// WAYLAND_DISPLAY) it selects SDL's offscreen driver, which still gives a real GL context through
/// EGL, so screenshots work on a machine without X.
class Window {
public:
    /// Null, with a log line, when no window or GL context can be made.
    static std::unique_ptr<Window> Create(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Size in window coordinates (what mouse and touch events report).
    glm::ivec2 Size() const;
    /// Size in pixels of the default framebuffer; larger than Size() on high-DPI screens.
    glm::ivec2 DrawableSize() const;
    /// Shows the finished frame and marks the point the GL must reach for it to be done.
    void Swap();
    /// Blocks until the GL has finished the last swapped frame, so no more than one frame is
    /// ever queued: a swap that neither presents nor flushes (SDL's offscreen driver) would
    /// otherwise let a software GL pile up frames without bound. False when no swapped frame
    /// was waiting.
    bool WaitForSwappedFrame();
    /// Frames the GL was seen to finish by WaitForSwappedFrame, and when the last one was.
    long long FramesFinished() const { return framesFinished_; }
    std::chrono::steady_clock::time_point LastFrameFinished() const { return lastFinished_; }
    /// Milliseconds spent blocked in WaitForSwappedFrame since the last call (a frame trace's
    /// fence wait); zero when nothing waited.
    double TakeWaitMilliseconds() {
        const double ms = waitMs_;
        waitMs_ = 0.0;
        return ms;
    }
    /// Switches between windowed and desktop full screen.
    void ToggleFullscreen();
    /// Enters (true) or leaves full screen (the desktop's size, as F11 gives).
    void SetFullscreen(bool on);
    bool IsFullscreen() const;

    SDL_Window* Handle() const { return window_; }
    /// SDL's name for the video driver in use ("x11", "offscreen", ...).
    std::string VideoDriver() const;
    /// The GL renderer string ("llvmpipe ..." on machines without a GPU).
    std::string GlRenderer() const;
    /// Samples per pixel of the default framebuffer (0 when not multisampled).
    int Samples() const { return samples_; }

private:
    Window() = default;
    /// Creates the SDL window and its context with `samples` per pixel; false leaves neither.
    bool Open(const WindowOptions& options, std::uint32_t flags, int samples);
    void Close();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    void* frameFence_ = nullptr; // GLsync of the last swap
    int samples_ = 0;
    long long framesFinished_ = 0;
    std::chrono::steady_clock::time_point lastFinished_{};
    double waitMs_ = 0.0;
    bool ownsVideo_ = false;
};

} // namespace engine
