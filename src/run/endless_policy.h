#pragma once

#include "run/run_policy.h"

/// The endless mode: coins for driving well and for each station reached in time, a countdown
/// per section that starts again when it runs out, and no end but a failure.
class EndlessPolicy : public StationRunPolicy {
public:
    RunKind Kind() const override { return RunKind::Endless; }
    void SetStartTime(GamePlayManager& run, GameTimerHandler& timer) override;
    void Tick(GamePlayManager&) override {}

    bool ScoresPoints() const override { return false; }

    void ThrowArmedSwitch(GamePlayManager& run, bool fromAI) override;
    int PayForStationStop(GamePlayManager& run, GameTimerHandler* timer) override;
    bool StationsEndRun() const override { return false; }

    bool TimeUpFailsRun() const override { return false; }
    bool CountsFailedScreen() const override { return true; }
};
