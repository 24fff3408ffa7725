#include "app/player_controls.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input_state.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_helpers.h"
#include "run/game_play_manager.h"
#include "run/game_timer_handler.h"
#include "run/level_data.h"
#include "run/level_enabler.h"

namespace {
constexpr int kThrottleFinger = 51;
constexpr int kBrakeFinger = 52;
constexpr int kReverseFinger = 53;
constexpr int kHornFinger = 54;
constexpr int kBranchFinger = 55;
constexpr int kTapFinger = 56;
constexpr float kThrottleStep = 0.1f;
constexpr double kThrottleRepeat = 0.08; // seconds between steps while a key is held
} // namespace

void PlayerControls::Hold(const char* key, const char* button, int finger) {
    engine::Engine& e = gameObject().engine();
    if (engine::InputState::GetKeyDown(key)) {
        engine::PressByName(e, button, finger);
    } else if (engine::InputState::GetKeyUp(key)) {
        engine::ReleaseByName(e, button);
    }
}

void PlayerControls::Update() {
    engine::Engine& e = gameObject().engine();
    if (engine::InputState::GetBackKeyDown()) {
        if (auto* gpm = GamePlayManager::Instance()) {
            gpm->OnButtonClick(GamePlayManager::kBackCommand);
        }
    }
    if (!GamePlayManager::Instance()) {
        return;
    }
    // Throttle: step the slider while W/Up or S/Down is held, starting from where it stands.
    const bool up = engine::InputState::GetKey("w") || engine::InputState::GetKey("up");
    const bool down = engine::InputState::GetKey("s") || engine::InputState::GetKey("down");
    const double now = engine::Time::unscaledTime();
    if ((up || down) && now >= nextThrottleStep_) {
        if (engine::GameObject* o = e.Find("Accelerometer")) {
            if (auto* slider = o->GetComponent<engine::Slider>()) {
                throttle_ = std::clamp(slider->value() + (up ? kThrottleStep : -kThrottleStep),
                                       slider->minValue, slider->maxValue);
                engine::SetSliderByName(e, "Accelerometer", throttle_, kThrottleFinger);
            }
        }
        nextThrottleStep_ = now + kThrottleRepeat;
    }
    Hold("space", "BrakeButton", kBrakeFinger);
    Hold("r", "ReverseButton", kReverseFinger);
    Hold("h", "HornButton", kHornFinger);
    for (const char* key : {"a", "left"}) {
        if (engine::InputState::GetKeyDown(key)) {
            engine::SetSliderByName(e, "DirectionChangeSlider", -1.0f, kBranchFinger);
        }
    }
    for (const char* key : {"d", "right"}) {
        if (engine::InputState::GetKeyDown(key)) {
            engine::SetSliderByName(e, "DirectionChangeSlider", 1.0f, kBranchFinger);
        }
    }
    static const std::pair<const char*, const char*> kTaps[] = {
        {"c", "CameraButton"}, {"l", "LightButton"}, {"p", "PauseButton"}};
    for (const auto& [key, button] : kTaps) {
        if (engine::InputState::GetKeyDown(key)) {
            engine::ClickByName(e, button, kTapFinger);
        }
    }
}
