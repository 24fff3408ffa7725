/*
 * Serves the brake button and the reverse button with one class, acting through flags and the
 * throttle slider on the GamePlayManager and the direction in LevelEnabler. A brake press raises a
 * flag that the matching Post call drops. A reverse press flips the direction, and turning back to
 * forward holds the brake until a delayed pickup. The static waitForbreak is shared by both
 * buttons, so letting go of the brake cannot cut that hold short.
 */
#include "world/train_break_script.h"

#include "engine/core/engine.h"
#include "engine/core/expect.h"
#include "engine/core/instance_slot.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "frontend/sound_controller.h"
#include "run/game_play_manager.h"
#include "run/game_timer_handler.h"
#include "run/level_enabler.h"
#include "state/process_state.h"

engine::Ref<TrainBreakScript> TrainBreakScript::_instance;
bool TrainBreakScript::waitForbreak = false;

namespace {
const ProcessState::Group kTrainBreakScriptState{"TrainBreakScript",
                                                 ProcessState::StartValues(TrainBreakScript::waitForbreak)};
} // namespace

TrainBreakScript* TrainBreakScript::Instance() {
    return engine::FindInstance(_instance);
}

void TrainBreakScript::Awake() {
    // The brake button (not the reverse button) is the one the controller calls on.
    if (!isReverse && !_instance) {
        _instance = this;
    }
}

void TrainBreakScript::ShowFace(int index) {
    if (_buttonFace) {
        _buttonFace->sprite = ReverseButtons[index];
    }
}

void TrainBreakScript::Start() {
    // Either button resets these shared values to the same start, so it does not matter which of
    // them starts first.
    waitForbreak = false;
    LevelEnabler::TrainDirection = 1;
    if (isReverse) {
        ShowFace(1);
    }
}

namespace {
void SetThrottleSlider(GamePlayManager& gpm, float value) {
    if (gpm._gAccelSlider) {
        gpm._gAccelSlider->SetValue(value);
    }
}
void BrakeSound(bool on) {
    if (auto* sound = SoundController::Instance()) {
        on ? sound->PlayBreakSound() : sound->StopBreakSound();
    }
}

/// The tutorial's say over a brake press, the player's or the other train's: on level 3 the
/// instructions end; at the tutorial's brake step the press moves it on to the horn; before that
/// step the brake waits (false). `diffInSpeed` is the braking train's speed change.
bool TutorialLetsBrake(GamePlayManager& gpm, float& diffInSpeed) {
    // Clearing the flag first means that on level 3 the press falls through to the ordinary case,
    // with a speed change of -1; a press at the tutorial's own brake step gets 0.
    if (GlobalVariables::iCurrentLevel == 3) {
        gpm.IsInstructionAvlaiable = false;
    }
    if (gpm.IsInstructionAvlaiable && GlobalVariables::mInsState == e_INSTRUCTION_STATE::Break) {
        gpm.ChangeInstructionState(e_INSTRUCTION_STATE::Horn);
        diffInSpeed = 0.0f;
    } else if (!gpm.IsInstructionAvlaiable) {
        diffInSpeed = -1.0f;
    } else {
        return false; // during the tutorial the brake waits for its own step
    }
    return true;
}

/// A brake let go: the flag drops unless a reversal still waits on the brake.
void ReleaseBrake(bool waitForBreak, bool GamePlayManager::*isBreak) {
    GamePlayManager* gpm = GamePlayManager::Instance();
    // While waitForbreak is set the flag stays up, and pickup is what drops it; the sound below
    // stops either way.
    if (!waitForBreak && gpm) {
        gpm->*isBreak = false;
    }
    BrakeSound(false);
}
} // namespace

// The brake button lowers the throttle to 0 and brakes. The reverse button flips the direction, so
// from the starting 1 the first press gives -1 and the second gives 1 again.
void TrainBreakScript::UseBreak() {
    GamePlayManager* gpm = GamePlayManager::Instance();
    if (!engine::Expect(gpm, "game", "the brake was used with no GamePlayManager") ||
        GlobalVariables::mGameState != eGAME_STATE::GamePlay || gpm->levelCrashed) {
        return;
    }
    if (!isReverse) {
        // Asked before anything is changed, so a refused press leaves the throttle, the flag and
        // the sound alone.
        if (!TutorialLetsBrake(*gpm, gpm->f_DiffInSpeed)) {
            return;
        }
        SetThrottleSlider(*gpm, 0.0f);
        gpm->mb_IsBreak = true;
        BrakeSound(true);
        return;
    }
    GameTimerHandler* timer = GameTimerHandler::Instance();
    // Reversing works only while the game timer is running; a press before that changes nothing.
    if (!timer || !timer->isTimmerUpdate) {
        return;
    }
    LevelEnabler::ReverseDone = false;
    LevelEnabler::TrainDirection = -LevelEnabler::TrainDirection;
    if (LevelEnabler::TrainDirection == -1) {
        // No hold is set on this side, so PostBreak can drop the brake flag as soon as it is
        // called.
        SetThrottleSlider(*gpm, 3.0f);
        gpm->mb_IsBreak = true;
        BrakeSound(true);
        ShowFace(0);
        if (reverseIndication) {
            reverseIndication->SetActive(true);
        }
    } else {
        if (reverseIndication) {
            reverseIndication->SetActive(false);
        }
        // Set together with the brake flag, so a PostBreak within the next half second cannot
        // release the brake before pickup does.
        waitForbreak = true;
        gpm->mb_IsBreak = true;
        SetThrottleSlider(*gpm, 0.1f);
        ShowFace(1);
        Invoke(
            "pickup", [this] { pickup(); }, 0.5f);
    }
}

void TrainBreakScript::PostBreak() {
    ReleaseBrake(waitForbreak, &GamePlayManager::mb_IsBreak);
}

// Brakes the other train through its own flag and speed change. The player's throttle slider is
// left alone, and the reverse button does not answer.
void TrainBreakScript::UseAIBreak() {
    GamePlayManager* gpm = GamePlayManager::Instance();
    if (!engine::Expect(gpm, "game", "the opponent's brake was used with no GamePlayManager") ||
        GlobalVariables::mGameState != eGAME_STATE::GamePlay || isReverse) {
        return;
    }
    if (!TutorialLetsBrake(*gpm, gpm->f_DiffInSpeed_AI)) {
        return;
    }
    gpm->mb_IsAIBreak = true;
    BrakeSound(true);
}

void TrainBreakScript::PostAIBreak() {
    ReleaseBrake(waitForbreak, &GamePlayManager::mb_IsAIBreak);
}

// Ends the hold begun by the turn back to forward. The wait is cleared even with no manager, since
// otherwise later brake releases would be ignored.
void TrainBreakScript::pickup() {
    if (GamePlayManager* gpm = GamePlayManager::Instance()) {
        gpm->mb_IsBreak = false;
        SetThrottleSlider(*gpm, 3.0f);
    }
    waitForbreak = false;
}

void TrainDirectionChangeController::Start() {
    if (auto* slider = gameObject().GetComponent<engine::Slider>()) {
        // The callback holds a Ref and tests it on each call, so it does nothing once the slider
        // is gone.
        slider->onPointerUp.push_back([ref = engine::Ref<engine::Slider>(slider)] {
            if (ref) {
                ref->SetValue(0.0f);
            }
        });
    }
}
