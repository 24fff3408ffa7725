#include "run/race_policy.h"

#include <cstddef>

#include "engine/core/expect.h"
#include "engine/core/instance_slot.h"
#include "engine/ui/text.h"
#include "run/game_play_manager.h"
#include "state/game_manager.h"
#include "state/progress.h"
#include "state/scene_refs.h"
#include "ui_kit/text_util.h"
#include "world/themes_manager.h"
#include "world/track_change_handler.h"

engine::Ref<RacePolicy> RacePolicy::_instance;

RacePolicy* RacePolicy::Instance() {
    if (_instance && _instance->isDestroyed()) {
        _instance.reset();
    }
    return engine::FindInstance(_instance);
}

void RacePolicy::FindRunUi(GamePlayManager& run) {
    run._ServerSearchingUI = scene_refs::Find("ServerSearching");
    run._MapUI = scene_refs::Find("MapPanel");
    // The balance under a win is the prize's.
    run._LC_Rewards = scene_refs::FindComponent<engine::Text>("LC_RewardEarned");
    SetText(run._LC_Rewards, "");
    GamePlayManager::SetInviisbleLayer(run._ServerSearchingUI.get());
}

void RacePolicy::Tick(GamePlayManager& run) {
    if (run.IsGameResult) {
        run.OnLevelFailed();
        run.IsGameResult = false;
    }
}

void RacePolicy::OnSignalRun(GamePlayManager& run) {
    // A race charges for the signal without saying so: its popup shows no coins.
    ChargeForSignal(run, "Signal broke");
}

void RacePolicy::ThrowArmedSwitch(GamePlayManager& run, bool fromAI) {
    ThemesManager* themes = ThemesManager::Instance();
    if (!engine::Expect(themes, "game", "the race has no ThemesManager to list its switches")) {
        return;
    }
    // The opponent's switch index is not tested against its own list: the race track offers the
    // opponent at least as many switches as the player's.
    if (run.mi_DirectionChangeArrayVal >= static_cast<int>(themes->trackChangePlayer1.size())) {
        return;
    }
    if (!fromAI) {
        ThrowSwitch(themes->trackChangePlayer1[static_cast<size_t>(run.mi_DirectionChangeArrayVal)]
                        .trackChanger.get());
        run.mi_DirectionChangeArrayVal += 1;
    } else if (themes->OpponentIsComputerDriven() &&
               run.mi_DirectionChangeArrayValAI < static_cast<int>(themes->trackChangePlayer2.size())) {
        ThrowSwitch(themes->trackChangePlayer2[static_cast<size_t>(run.mi_DirectionChangeArrayValAI)]
                        .trackChanger.get());
        run.mi_DirectionChangeArrayValAI += 1;
    }
    run.mDirectionToChange = eDIRECTION_TO_CHANGE::None;
}

void RacePolicy::FillFailedPopup(GamePlayManager&) {
    // A lost race collects no coins or distance: its popup shows the balance alone.
    GamePlayManager::HideResultRows({"LF_CoinsLabel", "LF_Coins", "LF_DistanceLabel", "LF_Distance"});
    GamePlayManager::SetResultText("LevelFailedTitle", "RACE LOST");
}

int RacePolicy::Prize() const {
    const GameManager* gm = GameManager::Instance();
    if (!forPrize_ || !gm || GameManager::pathIndex < 0 ||
        GameManager::pathIndex >= static_cast<int>(gm->Prize.size())) {
        return 0;
    }
    return gm->Prize[static_cast<size_t>(GameManager::pathIndex)];
}

void RacePolicy::OnFinishWon(GamePlayManager& run) {
    const int prize = Prize();
    run.ShowFinishPopup(prize, progress::AddCoins(prize));
}

void RacePolicy::Retry(GamePlayManager& run) {
    run.ieRequestToLoadScene(menu::RaceSelection);
}
