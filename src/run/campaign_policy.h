#pragma once

#include "run/run_policy.h"

/// A campaign level: points and stars for driving well, a set number of stations that win the
/// level, the level page's time limit, and the level page as the way on.
class CampaignPolicy : public StationRunPolicy {
public:
    RunKind Kind() const override { return RunKind::Campaign; }
    void FindRunUi(GamePlayManager& run) override;
    void SetStartTime(GamePlayManager& run, GameTimerHandler& timer) override;
    void Tick(GamePlayManager& run) override;

    bool ScoresPoints() const override { return true; }
    void OnHornSounded(GamePlayManager& run) override;
    void OnHornMissed(GamePlayManager& run) override;
    void OnSignalRun(GamePlayManager& run) override;

    void ThrowArmedSwitch(GamePlayManager& run, bool fromAI) override;
    int PayForStationStop(GamePlayManager&, GameTimerHandler*) override { return 0; }
    bool StationsEndRun() const override;
    int StationSectionId() const override;
    void OnStationLeft(GamePlayManager&) override {}

    bool TimeUpFailsRun() const override { return true; }
    bool CountsFailedScreen() const override { return false; }
};
