#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title; // the application sets its own
    int width = 1280;
    int height = 720;
    bool hidden = false; // for tests and screenshots: a context without a visible window
    bool resizable = true;
    bool vsync = true;
    int msaaSamples = 4; // dropped to 0 when the driver refuses it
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
    /// Shows the finished frame.
    void Swap();
    /// Switches between windowed and desktop full screen.
    void ToggleFullscreen();
    bool IsFullscreen() const;

    SDL_Window* Handle() const { return window_; }
    /// SDL's name for the video driver in use ("x11", "offscreen", ...).
    std::string VideoDriver() const;
    /// The GL renderer string ("llvmpipe ..." on machines without a GPU).
    std::string GlRenderer() const;

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool ownsVideo_ = false;
};

} // namespace engine
