/*
 * Supplies the endless mode's answers for the clock, the switches and station pay. The section ids
 * come from PatternManager and the countdown from the run's timer, whose isTimmerUpdate flag also
 * decides whether a station pays. The position in the section's switch list is kept in the run,
 * not here.
 */
#include "run/endless_policy.h"

#include "engine/core/expect.h"
#include "run/game_play_manager.h"
#include "run/game_timer_handler.h"
#include "run/level_data.h"
#include "state/prefs.h"
#include "world/pattern_manager.h"

void EndlessPolicy::SetStartTime(GamePlayManager& run, GameTimerHandler& timer) {
    if (run._scrLevelData) {
        timer.UpdateTime(run._scrLevelData->TimeForPattern(PatternManager::nextPatternId));
    }
}

void EndlessPolicy::ThrowArmedSwitch(GamePlayManager& run, bool) {
    auto* patterns = PatternManager::Instance();
    if (!engine::Expect(patterns, "game", "the endless run has no PatternManager to list its switches")) {
        return;
    }
    // Past the section's last switch the choice throws nothing.
    PatternScript* pattern = patterns->Pattern(PatternManager::currentPatternId);
    if (pattern && run.mi_DirectionChangeArrayVal < static_cast<int>(pattern->_scrTrackChange.size())) {
        ThrowSwitch(
            pattern->_scrTrackChange[static_cast<size_t>(run.mi_DirectionChangeArrayVal)].trackChanger.get());
        // Advancing the index and disarming the choice together makes one swipe throw one switch,
        // even while the slider is held.
        run.mi_DirectionChangeArrayVal += 1;
        run.mDirectionToChange = eDIRECTION_TO_CHANGE::None;
    }
}

int EndlessPolicy::PayForStationStop(GamePlayManager& run, GameTimerHandler* timer) {
    // A station reached before the section's time ran out pays; the countdown stops until the
    // train leaves.
    if (!timer || !timer->isTimmerUpdate) {
        return 0;
    }
    run.InGameCoins = prefs::SaturatingAdd(run.InGameCoins, 500);
    run.SetWarningText("+500 Coins", GamePlayManager::kGoodNews, 0.0f);
    // Clearing the flag also stops a second call at the same stop from paying again.
    timer->isTimmerUpdate = false;
    return 500;
}
