/*
 * Starts the horn sound on press and stops it on release; in between, each Update sends
 * GamePlayManager a "Horn" click, so holding the button repeats the click every frame.
 */
#include "run/instruction_trigger_script.h"

#include "frontend/sound_controller.h"
#include "run/game_play_manager.h"

void HornCheckScript::OnPress() {
    isHornClick = true;
    if (auto* sound = SoundController::Instance()) {
        sound->StartHorn();
    }
}

void HornCheckScript::OnRelease() {
    isHornClick = false;
    if (auto* sound = SoundController::Instance()) {
        sound->StopHorn();
    }
}

void HornCheckScript::Update() {
    if (!isHornClick) {
        return;
    }
    if (auto* gpm = GamePlayManager::Instance()) {
        gpm->OnButtonClick("Horn");
    }
}
