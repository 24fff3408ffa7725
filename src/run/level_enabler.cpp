/*
 * Resets the train's direction when a scene opens, looks after the free-coins button and hands
 * this object's button presses to the run command table. Awake sets the shared statics and the
 * current scene; Start then looks up the button, which may be absent.
 */
#include "run/level_enabler.h"

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "run/game_play_manager.h"
#include "run/run_commands.h"
#include "state/process_state.h"
#include "state/scene_refs.h"

// LevelEnabler ------------------------------------------------------------------------------------------

int LevelEnabler::TrainDirection = 1;
bool LevelEnabler::ReverseDone = false;
engine::Ref<LevelEnabler> LevelEnabler::_mee;

namespace {
const ProcessState::Group kLevelEnablerState{
    "LevelEnabler", ProcessState::StartValues(LevelEnabler::TrainDirection, LevelEnabler::ReverseDone)};
} // namespace

void LevelEnabler::Awake() {
    _mee = this;
    // Statics outlive a scene, so a run left in reverse would otherwise start the next one at -1.
    TrainDirection = 1;
    ReverseDone = false;
    GlobalVariables::mCurrentScene = eCURRENT_SCENE::GamePlay;
}

void LevelEnabler::Start() {
    // A race's screen has no free-coins button.
    dollerbutton =
        engine::Ref<engine::GameObject>(scene_refs::FindOptional(gameObject().engine(), "FreeCoins"));
    dollerbutonactive = true;
}

void LevelEnabler::dolleractive() {
    if (dollerbutton) {
        dollerbutton->SetActive(true);
    }
    dollerbutonactive = true;
}

void LevelEnabler::showToast() {
    AdManager::ShowToast("Level skipped");
}

void LevelEnabler::OnButtonClick(const std::string& _str) {
    // The controller may be null here; the matched row's tutorial rule decides whether that
    // matters.
    DispatchRunCommand(CommandEntry::Enabler, _str, {GamePlayManager::Instance(), this});
}
