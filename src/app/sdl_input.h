#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include <SDL.h>
#include <glm/glm.hpp>

namespace engine {
class Input;
class Window;
} // namespace engine

namespace app {

/// What the window asked of the loop during one pump, beyond input for the game.
struct WindowRequests {
    bool quit = false;       // the window was closed
    bool screenshot = false; // F12
    bool resized = false;
    bool foreground = false; // the window took the focus back after losing it
};

/// Turns SDL's events into the engine's input: the mouse as the pointer (finger 0), touch screens
/// as fingers numbered from 1, keys by their lower-cased SDL names, Escape as the back key, and a
/// game controller as the keys the keyboard controls already understand. F11 toggles full screen
/// here; F12 and closing the window are handed back to the loop.
class SdlInput {
public:
    SdlInput(engine::Window& window, engine::Input& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Drains SDL's event queue into the input queue.
    WindowRequests Pump();
    /// Handles one event (Pump calls it for each; tests may too).
    void Handle(const SDL_Event& event, WindowRequests& requests);

    /// How far a trigger must be pulled to count as held (SDL axis units, 0..32767).
    static constexpr int kTriggerThreshold = 8000;

private:
    glm::vec2 ToReference(float windowX, float windowY) const;
    void Key(const std::string& name, bool down);
    void WindowEvent(const SDL_WindowEvent& event, WindowRequests& requests);
    void MouseButton(const SDL_MouseButtonEvent& event);
    void Finger(const SDL_TouchFingerEvent& event);
    void Keyboard(const SDL_KeyboardEvent& event, WindowRequests& requests);
    void CloseController(SDL_JoystickID id);
    void ControllerButton(std::uint8_t button, bool down);
    void ControllerAxis(std::uint8_t axis, std::int16_t value);
    void OpenController(int deviceIndex);

    engine::Window& window_;
    engine::Input& input_;
    bool mouseDown_ = false;
    bool backgrounded_ = false;           // the window lost the focus and has not taken it back
    std::map<SDL_FingerID, int> fingers_; // SDL finger -> our finger id
    std::set<std::string> heldByController_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    bool ownsControllerSubsystem_ = false;
};

} // namespace app
