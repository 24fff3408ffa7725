/*
 * Drains SDL's events and queues them on the engine's input as pointer, touch, key and back
 * events, while requests meant for the main loop are collected as flags. One dispatcher picks a
 * handler by event type, and positions are converted from window to reference coordinates on the
 * way. Finger numbers, the mouse button and the keys held by controllers are remembered between
 * events, so that a later release matches its press. Controller buttons and triggers are sent as
 * key names and share one set of held keys, which is let go when a controller is removed.
 */
#include "app/sdl_input.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/ui_space.h"
#include "engine/render/window.h"

namespace app {

namespace {

// The lambda takes an unsigned char because tolower is undefined for negative values, which bytes
// above 127 would be where char is signed.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

/// Controller buttons as keyboard keys, so the game has one set of controls to understand.
const char* KeyForButton(std::uint8_t button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return "h";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return "r";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return "left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return "right";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return "up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return "down";
    case SDL_CONTROLLER_BUTTON_Y:
        return "c";
    case SDL_CONTROLLER_BUTTON_X:
        return "l";
    case SDL_CONTROLLER_BUTTON_START:
        return "p";
    case SDL_CONTROLLER_BUTTON_A: // presses the focused button on the pages, as Enter does
        return "return";
    default:
        return nullptr;
    }
}

} // namespace

// Both references are kept, so the window and the input must outlive this object. Without
// controller support the other devices still work.
SdlInput::SdlInput(engine::Window& window, engine::Input& input) : window_(window), input_(input) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        ownsControllerSubsystem_ = true;
        // Pads plugged in before the start arrive as device-added events on the first pump.
    } else {
        engine::Log("input")->info("no game controller support: {}", SDL_GetError());
    }
}

// Controllers are closed while their subsystem is still running, and the subsystem is quit only if
// this object started it.
SdlInput::~SdlInput() {
    for (auto& [id, controller] : controllers_) {
        SDL_GameControllerClose(controller);
    }
    if (ownsControllerSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

WindowRequests SdlInput::Pump() {
    WindowRequests requests;
    SDL_Event event;
    // The flags are only ever set during a pump, so several events of one kind, such as a run of
    // size changes, reach the loop as one request.
    while (SDL_PollEvent(&event)) {
        Handle(event, requests);
    }
    return requests;
}

glm::vec2 SdlInput::ToReference(float windowX, float windowY) const {
    // Mouse and touch report window coordinates, which are not pixels on a high-DPI screen.
    const engine::UiSpace space(glm::vec2(window_.Size()));
    // The space is built from the current window size on each call, so a resize takes effect with
    // the next event.
    return space.PixelsToReference({windowX, windowY});
}

void SdlInput::Key(const std::string& name, bool down) {
    input_.QueueKey(name, down);
}

void SdlInput::Handle(const SDL_Event& event, WindowRequests& requests) {
    switch (event.type) {
    case SDL_QUIT:
        requests.quit = true;
        break;
    case SDL_WINDOWEVENT:
        WindowEvent(event.window, requests);
        break;
    case SDL_MOUSEMOTION:
        // SDL can make mouse events out of touches. Without this test one finger would arrive both
        // as the pointer and as a touch.
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            input_.QueuePointer(
                ToReference(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)),
                mouseDown_);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        MouseButton(event.button);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        Finger(event.tfinger);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        Keyboard(event.key, requests);
        break;
    // For an added device `which` is a device index, but for a removed one it is an instance id,
    // so the two handlers take different kinds of number.
    case SDL_CONTROLLERDEVICEADDED:
        OpenController(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(event.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        ControllerButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        ControllerAxis(event.caxis.axis, event.caxis.value);
        break;
    default:
        break;
    }
}

void SdlInput::WindowEvent(const SDL_WindowEvent& event, WindowRequests& requests) {
    if (event.event == SDL_WINDOWEVENT_CLOSE) {
        requests.quit = true;
    } else if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        requests.resized = true;
    } else if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        backgrounded_ = true;
        if (mouseDown_) {
            // A button released outside the window never reports; let go now.
            mouseDown_ = false;
            // A focus event carries no position, so the release happens where the pointer last
            // was.
            input_.QueuePointer(input_.pointerPosition(), false);
        }
    } else if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED && backgrounded_) {
        // Focus counts as a return only after a loss, so the first focus after the window opens
        // does not set `foreground`.
        backgrounded_ = false;
        requests.foreground = true;
    }
}

void SdlInput::MouseButton(const SDL_MouseButtonEvent& event) {
    // Touch screens also send mouse events; their fingers arrive on their own (Finger).
    if (event.which != SDL_TOUCH_MOUSEID && event.button == SDL_BUTTON_LEFT) {
        // Stored as well as sent, because motion events pass it on to keep a drag pressed.
        mouseDown_ = event.type == SDL_MOUSEBUTTONDOWN;
        input_.QueuePointer(ToReference(static_cast<float>(event.x), static_cast<float>(event.y)),
                            mouseDown_);
    }
}

void SdlInput::Finger(const SDL_TouchFingerEvent& event) {
    const glm::vec2 size(window_.Size());
    // SDL gives finger positions as fractions of the window, so 0.5 across a window 1280 wide is
    // 640 before the conversion.
    const glm::vec2 position = ToReference(event.x * size.x, event.y * size.y);
    if (event.type == SDL_FINGERDOWN) {
        // The lowest free number, so a second hand's finger is 2 while the first is still down.
        int id = 1;
        // With fingers 1 and 2 down, lifting 1 frees its number, and the next finger to land
        // becomes 1 again while 2 keeps its own.
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) {
            ++id;
        }
        fingers_[event.fingerId] = id;
        input_.QueueTouch(id, engine::TouchPhase::Began, position);
        return;
    }
    auto it = fingers_.find(event.fingerId);
    if (it == fingers_.end()) {
        return; // a finger this input never saw come down
    }
    if (event.type == SDL_FINGERMOTION) {
        input_.QueueTouch(it->second, engine::TouchPhase::Moved, position);
    } else {
        // The number is used before the entry is erased, since erasing invalidates `it` and frees
        // the number for the next finger.
        input_.QueueTouch(it->second, engine::TouchPhase::Ended, position);
        fingers_.erase(it);
    }
}

void SdlInput::Keyboard(const SDL_KeyboardEvent& event, WindowRequests& requests) {
    const bool down = event.type == SDL_KEYDOWN;
    // A held key repeats its down event; dropping the repeats leaves one down for each press.
    if (down && event.repeat) {
        return;
    }
    const SDL_Keycode code = event.keysym.sym;
    // F11 and F12 are not swallowed: they go on to the input as "f11" and "f12" like other keys.
    if (down && code == SDLK_F11) {
        window_.ToggleFullscreen();
    } else if (down && code == SDLK_F12) {
        requests.screenshot = true;
    }
    // Escape needs nothing of its own: the input treats the "escape" key as the back key.
    const std::string name = Lower(SDL_GetKeyName(code));
    // SDL returns an empty name for a key it has no name for, and such a key is ignored.
    if (!name.empty()) {
        Key(name, down);
    }
}

void SdlInput::CloseController(SDL_JoystickID id) {
    auto it = controllers_.find(id);
    if (it == controllers_.end()) {
        return;
    }
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    // The set does not record which controller holds a key, so every held key is released.
    // Otherwise a button down at the moment of unplugging could leave its key pressed.
    for (const std::string& key : heldByController_) {
        Key(key, false);
    }
    heldByController_.clear();
}

void SdlInput::OpenController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        engine::Log("input")->warn("cannot open game controller {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    // The device index can change as controllers come and go, so the map is keyed by the instance
    // id, which is also what the removal event carries.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (controllers_.count(id)) {
        // SDL counts the opens of a controller, so this close balances the second open and the
        // first stays valid.
        SDL_GameControllerClose(controller); // already open: SDL reports pads present at start twice
        return;
    }
    controllers_[id] = controller;
    const char* name = SDL_GameControllerName(controller);
    engine::Log("input")->info("game controller '{}' connected", name ? name : "?");
}

void SdlInput::ControllerButton(std::uint8_t button, bool down) {
    // Back is a single event on the press. It has no held state, so the release is dropped and
    // nothing enters the held set.
    if (button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_BACK) {
        if (down) {
            input_.QueueBack();
        }
        return;
    }
    if (const char* key = KeyForButton(button)) {
        Key(key, down);
        if (down) {
            // Remembered so that removing the controller can release the key.
            heldByController_.insert(key);
        } else {
            heldByController_.erase(key);
        }
    }
}

void SdlInput::ControllerAxis(std::uint8_t axis, std::int16_t value) {
    const char* key = nullptr;
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        key = "w"; // throttle up while pulled
    } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
        key = "space"; // brake while pulled
    } else {
        return;
    }
    // The comparison is strict: 8000 is not held, 8001 is.
    const bool held = value > kTriggerThreshold;
    // A trigger sends many values while it moves, but only a change of state is queued. The values
    // 3000, 9000, 12000, 5000 give nothing, down, nothing, up.
    if (held == (heldByController_.count(key) > 0)) {
        return;
    }
    Key(key, held);
    if (held) {
        heldByController_.insert(key);
    } else {
        heldByController_.erase(key);
    }
}

} // namespace app
