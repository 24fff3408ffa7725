#pragma once

#include "engine/core/ref.h"
#include "run/run_policy.h"

/// A race against an opponent on the next track: no stations, points or distance; the first
/// engine over the finish wins, and a race entered through the race page, its fee kept when it
/// started, pays that race's prize. The way on is the race page.
class RacePolicy : public RunPolicy {
public:
    /// The open scene's race policy, or nullptr when the scene holds no race.
    static RacePolicy* Instance();

    RunKind Kind() const override { return RunKind::Race; }
    void FindRunUi(GamePlayManager& run) override;
    void SetStartTime(GamePlayManager&, GameTimerHandler&) override {}
    /// A result the race's sensors decided between frames is shown now.
    void Tick(GamePlayManager& run) override;

    bool ScoresPoints() const override { return false; }
    void OnSignalRun(GamePlayManager& run) override;
    bool ListsPointsLost() const override { return false; }

    void ThrowArmedSwitch(GamePlayManager& run, bool fromAI) override;
    bool ServesStations() const override { return false; }
    bool MeasuresDistance() const override { return false; }
    bool SwitchEntriesArmThemselves() const override { return false; }
    int PayForStationStop(GamePlayManager&, GameTimerHandler*) override { return 0; }
    bool StationsEndRun() const override { return false; }

    bool TimeUpFailsRun() const override { return true; }
    bool OffersCrashRecovery() const override { return false; }
    void FillFailedPopup(GamePlayManager& run) override;
    bool CountsFailedScreen() const override { return true; }
    /// Pays the prize of the race entered, if it was entered for one, and shows it.
    void OnFinishWon(GamePlayManager& run) override;

    /// A race is retried from the race page, its fee paid again.
    void Retry(GamePlayManager& run) override;
    menu::Page NextPage() const override { return menu::RaceSelection; }

    /// The race is on: `feeKept` says whether an entry fee was kept for it, which makes it a race
    /// for the prize (one started straight from the command line races for nothing).
    void OnRaceStarted(bool feeKept) { forPrize_ = feeKept; }
    /// What a win pays: the prize of the race chosen on the race page, if it was entered for it.
    int Prize() const;

private:
    bool forPrize_ = false;
    static engine::Ref<RacePolicy> _instance;
};
