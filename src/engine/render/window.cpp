/*
 * Opens an SDL window with its OpenGL context and paces the frames shown in it. Create starts SDL
 * video, settles the sample count, if need be with a hidden probe window, and returns a window
 * only once the context has passed the version check. Open and Close make and release the window
 * and context as a pair, so Create can run them more than once on one object. In each frame, Swap
 * leaves a fence behind and WaitForSwappedFrame later consumes it, adding to the frame count and
 * wait time.
 */
#include "engine/render/window.h"

#include <cstdlib>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/log.h"

namespace engine {

namespace {

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// SDL reads these when it creates the window and context, so they must be set before each attempt;
// later changes do not touch an existing context.
void SetContextAttributes(int samples) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

} // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
    auto log = Log("render");
    if (!HasDisplay()) {
        // Must happen before the video subsystem starts; an explicit choice by the user wins.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log->error("cannot start SDL video: {}", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    // Set only after the subsystem has started, so the destructor's quit matches one successful
    // init, also on the early returns below.
    window->ownsVideo_ = true;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    const Uint32 shown = options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // No context exists yet, so this first answer is given without a renderer name; zero here
    // skips the probe.
    int samples = MultisampleSamples(options.multisampling, options.msaaSamples, "");
    if (samples > 0 && options.multisampling == Multisampling::Auto) {
        // The renderer is only known once a context exists, and a default framebuffer cannot
        // gain samples later: probe with a plain hidden window, keep it on a software GL.
        if (window->Open(options, flags | SDL_WINDOW_HIDDEN, 0)) {
            const std::string renderer = window->GlRenderer();
            samples = MultisampleSamples(options.multisampling, options.msaaSamples, renderer);
            // Zero means the probe, opened without samples, already fits: it stays as the real
            // window and is shown unless the caller wants it hidden.
            if (samples == 0) {
                log->info("multisampling off on the software renderer '{}'", renderer);
                if (!options.hidden) {
                    SDL_ShowWindow(window->window_);
                }
            } else {
                // Closing clears context_, which sends control to the loop below to open the
                // window again with the samples just chosen.
                window->Close();
            }
        }
    }
    if (!window->context_) {
        // With 4 samples this tries 4, then 0. With 0 the first failure already ends the loop, so
        // the same attempt is not made twice.
        for (int tried : {samples, 0}) {
            if (window->Open(options, flags | shown, tried)) {
                break;
            }
            log->warn("window with {} samples failed: {}", tried, SDL_GetError());
            if (tried == 0) {
                break;
            }
        }
    }
    if (!window->context_) {
        log->error("cannot create an OpenGL 3.3 core window: {}", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    // The swap interval applies to the current context, hence after the call above. A refusal is
    // only logged and the window is still used.
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) {
        log->debug("vsync unavailable: {}", SDL_GetError());
    }
    // The version is ten times the major number plus the minor, so 3.3 reads as 33. The query
    // needs a current context.
    if (epoxy_gl_version() < 33) {
        log->error("OpenGL 3.3 needed, the driver gives {}.{}", epoxy_gl_version() / 10,
                   epoxy_gl_version() % 10);
        return nullptr;
    }
    log->info("window {}x{} on '{}', GL {}, {} samples", options.width, options.height, window->VideoDriver(),
              window->GlRenderer(), window->samples_);
    return window;
}

// Expects no window or context to be held, as both members are overwritten. samples_ changes only
// on success.
bool Window::Open(const WindowOptions& options, std::uint32_t flags, int samples) {
    SetContextAttributes(samples);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!window_) {
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    samples_ = samples;
    return true;
}

void Window::Close() {
    // The fence goes first because deleting it needs the context, and the context goes before its
    // window. Each pointer is nulled, so a second call, such as the destructor's after a probe,
    // does nothing.
    if (frameFence_) {
        glDeleteSync(static_cast<GLsync>(frameFence_));
        frameFence_ = nullptr;
    }
    if (context_) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    samples_ = 0;
}

Window::~Window() {
    Close();
    if (ownsVideo_) {
        // Only our subsystem: audio and input may still be running on SDL.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

glm::ivec2 Window::Size() const {
    glm::ivec2 size(0);
    SDL_GetWindowSize(window_, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 size(0);
    SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
    return size;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
    if (frameFence_) {
        // Swapped twice without a wait: only the newest frame is worth waiting for.
        glDeleteSync(static_cast<GLsync>(frameFence_));
    }
    // Placed after the swap so that the fence follows all of the frame's commands.
    frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Starts the frame's rasterisation now, while the next frame is being simulated; SDL's
    // offscreen swap does not.
    glFlush();
}

bool Window::WaitForSwappedFrame() {
    if (!frameFence_) {
        return false;
    }
    const auto fence = static_cast<GLsync>(frameFence_);
    const auto waitStart = std::chrono::steady_clock::now();
    // The flush bit matters: without it a driver may never start the frame the fence follows.
    constexpr GLuint64 kSecond = 1'000'000'000;
    GLenum status = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
    // A timeout only means the frame is still being drawn, so the wait goes on in one-second
    // steps. The first call has already flushed, so these need no flush bit.
    while (status == GL_TIMEOUT_EXPIRED) {
        status = glClientWaitSync(fence, 0, kSecond);
    }
    // A failed wait also carries on below, so the fence is released and the next call does not
    // wait on it again.
    if (status == GL_WAIT_FAILED) {
        Log("render")->warn("waiting for the last frame failed (GL 0x{:04X})", glGetError());
    }
    glDeleteSync(fence);
    frameFence_ = nullptr;
    ++framesFinished_;
    lastFinished_ = std::chrono::steady_clock::now();
    // Adds up over several waits until TakeWaitMilliseconds reads and resets it.
    waitMs_ += std::chrono::duration<double, std::milli>(lastFinished_ - waitStart).count();
    return true;
}

void Window::ToggleFullscreen() {
    // Ask SDL rather than trusting a flag: the window manager can leave full screen on its own.
    const Uint32 mode = IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_, mode) != 0) {
        Log("render")->warn("full screen switch failed: {}", SDL_GetError());
    }
}

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log("render")->warn("full screen switch failed: {}", SDL_GetError());
    }
}

bool Window::IsFullscreen() const {
    // SDL's desktop full screen value contains this bit, so the test covers both kinds of full
    // screen.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

std::string Window::VideoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

std::string Window::GlRenderer() const {
    // Null without a current context, and a std::string must not be built from null.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

} // namespace engine
