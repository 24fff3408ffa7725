#include "app/player_controls.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_state.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_helpers.h"
#include "engine/ui/ui_module.h"
#include "run/game_play_manager.h"
#include "run/game_timer_handler.h"
#include "run/level_data.h"
#include "run/level_enabler.h"
#include "scenes/consent_dialog.h"

namespace {
constexpr int kThrottleFinger = 51;
constexpr int kBrakeFinger = 52;
constexpr int kReverseFinger = 53;
constexpr int kHornFinger = 54;
constexpr int kBranchFinger = 55;
constexpr int kTapFinger = 56;
constexpr float kThrottleStep = 0.1f;
constexpr double kThrottleRepeat = 0.08; // seconds between steps while a key is held
constexpr const char* kBranchSlider = "DirectionChangeSlider";
} // namespace

void PlayerControls::Hold(const char* key, const char* button, int finger) {
    engine::Engine& e = gameObject().engine();
    if (engine::InputState::GetKeyDown(key)) {
        engine::PressByName(e, button, finger);
    } else if (engine::InputState::GetKeyUp(key)) {
        engine::ReleaseByName(e, button);
    }
}

bool PlayerControls::PausePopupShowing() const {
    // The controller found the popup when the level began; asked every frame, a search by name
    // would walk every object of the scene.
    const GamePlayManager* gpm = GamePlayManager::Instance();
    engine::GameObject* popup = gpm ? gpm->_Pause.get() : nullptr;
    if (!popup || !popup->activeInHierarchy()) {
        return false;
    }
    const auto* canvas = popup->GetComponent<engine::Canvas>();
    return canvas && canvas->enabled();
}

void PlayerControls::LatchBranch(float value) {
    engine::Engine& e = gameObject().engine();
    if (branch_ == value) {
        ReleaseBranch(); // the same key again takes the choice back
        return;
    }
    auto* input = e.GetModule<engine::Input>();
    engine::GameObject* object = e.Find(kBranchSlider);
    auto* slider = object ? object->GetComponent<engine::Slider>() : nullptr;
    if (!input || !slider) {
        return; // no branch slider on screen (paused, a popup, another scene)
    }
    const glm::vec2 end = slider->PositionFor(engine::UiRectOf(*object), value);
    if (branch_ != 0.0f && branchSlider_.get() == slider) {
        input->QueueTouch(kBranchFinger, engine::TouchPhase::Moved, end);
        branch_ = value;
        return;
    }
    ReleaseBranch();
    auto* ui = e.GetModule<engine::UiModule>();
    if (!ui || ui->UiElementAt(end) != slider) {
        engine::Log("input")->info("branch key: the branch slider is covered; no latch");
        return;
    }
    // Down at the end itself: a touch that began at the centre would offer "no branch" for a
    // frame, and a move in the same frame as the press waits for the next one.
    input->QueueTouch(kBranchFinger, engine::TouchPhase::Began, end);
    branch_ = value;
    branchSlider_ = slider;
    branchArmedSeen_ = false;
}

void PlayerControls::ReleaseBranch() {
    if (branch_ == 0.0f) {
        return;
    }
    engine::Engine& e = gameObject().engine();
    if (auto* input = e.GetModule<engine::Input>()) {
        glm::vec2 at =
            input->FindTouch(kBranchFinger) ? input->FindTouch(kBranchFinger)->position : glm::vec2(0.0f);
        input->QueueTouch(kBranchFinger, engine::TouchPhase::Ended, at);
    }
    branch_ = 0.0f;
    branchSlider_ = nullptr;
    branchArmedSeen_ = false;
}

void PlayerControls::KeepBranchLatch() {
    if (branch_ == 0.0f) {
        return;
    }
    engine::Slider* slider = branchSlider_.get();
    GamePlayManager* gpm = GamePlayManager::Instance();
    if (!slider || !gpm) {
        ReleaseBranch(); // the run that the choice was for has gone
        return;
    }
    // A player's own finger on the slider takes over from the key: it is either holding the
    // slider now (real fingers have lower numbers, so the UI names them first) or has moved it
    // away from where the key's finger holds it.
    if (auto* ui = gameObject().engine().GetModule<engine::UiModule>()) {
        const std::optional<int> holder = ui->FingerHolding(*slider);
        if (holder && (*holder != kBranchFinger || std::abs(slider->value() - branch_) > 0.5f)) {
            ReleaseBranch();
            return;
        }
    }
    if (gpm->mDirectionToChange != eDIRECTION_TO_CHANGE::None) {
        branchArmedSeen_ = true;
    } else if (branchArmedSeen_) {
        ReleaseBranch(); // the switch is behind the train (or was thrown): the next one is new
    }
}

void PlayerControls::OnDestroy() {
    ReleaseBranch();
}

void PlayerControls::Update() {
    engine::Engine& e = gameObject().engine();
    KeepBranchLatch();
    const bool pauseShowing = PausePopupShowing();
    // Over a level the consent question takes the back key (menu_focus), not the pause.
    if (engine::InputState::GetBackKeyDown() && !ShownConsentDialog()) {
        if (pauseShowing) {
            engine::ClickByName(e, "PauseResume", kTapFinger);
        } else if (auto* gpm = GamePlayManager::Instance()) {
            // The controller ignores the back key while a tutorial instruction shows; the level's
            // second entry point still asks whether to leave, so the tutorial can be left early.
            const bool instruction = gpm->IsInstructionAvlaiable;
            gpm->OnButtonClick(GamePlayManager::kBackCommand);
            if (auto* enabler = LevelEnabler::mee(); enabler && instruction) {
                enabler->OnButtonClick(GamePlayManager::kBackCommand);
            }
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
    using engine::InputState;
    if (InputState::GetKeyDown("a") || InputState::GetKeyDown("left")) {
        LatchBranch(-1.0f);
    } else if (InputState::GetKeyDown("d") || InputState::GetKeyDown("right")) {
        LatchBranch(1.0f);
    }
    if (engine::InputState::GetKeyDown("p")) {
        // While the popup shows, the pause button is hidden under it: P is its Resume button.
        engine::ClickByName(e, pauseShowing ? "PauseResume" : "PauseButton", kTapFinger);
    }
    static const std::pair<const char*, const char*> kTaps[] = {{"c", "CameraButton"}, {"l", "LightButton"}};
    for (const auto& [key, button] : kTaps) {
        if (engine::InputState::GetKeyDown(key)) {
            engine::ClickByName(e, button, kTapFinger);
        }
    }
}
