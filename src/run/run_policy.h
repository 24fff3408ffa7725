#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "run/run_kind.h"
#include "state/menu_page.h"

namespace engine {
class Engine;
}
class GamePlayManager;
class GameTimerHandler;
class TrackChangeHandler;

/// What differs between the kinds of run: what a run scores and pays, what its timer means, its
/// stations and switches, its result popups and the way on from them. The gameplay scene's builder
/// chooses one policy when it builds the scene; the run's controller and the line ask it, and
/// nothing else asks which kind of run this is.
class RunPolicy : public engine::Component {
public:
    /// The open scene's policy. A scene built without one (the menus, a scene put together by
    /// hand) runs as a campaign level, as a run did before any mode was chosen.
    static RunPolicy& Current();
    /// Puts the policy of `kind` into the open scene, in place of the one it had.
    static RunPolicy& Choose(engine::Engine& e, RunKind kind);

    virtual RunKind Kind() const = 0;

    // The scene and the frame -------------------------------------------------------------------
    /// Finds the interface only this kind of run has (its readouts and result rows).
    virtual void FindRunUi(GamePlayManager& run) = 0;
    /// Sets the countdown the run starts with.
    virtual void SetStartTime(GamePlayManager& run, GameTimerHandler& timer) = 0;
    /// The run's own part of a frame, after the controls are read.
    virtual void Tick(GamePlayManager& run) = 0;

    // Scoring: a run that earns no points pays and charges coins ----------------------------------
    virtual bool ScoresPoints() const = 0;
    virtual void OnHornSounded(GamePlayManager& run);
    virtual void OnHornMissed(GamePlayManager& run);
    virtual void OnSignalRun(GamePlayManager& run);
    /// Whether the result popups list what cost points or coins.
    virtual bool ListsPointsLost() const = 0;

    // The line ------------------------------------------------------------------------------------
    /// The player's (or the computer opponent's) branch choice matched the armed switch.
    virtual void ThrowArmedSwitch(GamePlayManager& run, bool fromAI) = 0;
    /// Whether trains stop at stations: the stop check, the doors, the boarding and the count.
    virtual bool ServesStations() const = 0;
    /// Whether the distance the train has come is measured and shown.
    virtual bool MeasuresDistance() const = 0;
    /// Whether a switch's entry volume arms itself when it starts (a race's builder arms them all).
    virtual bool SwitchEntriesArmThemselves() const = 0;
    /// The coins a station stop pays; a stop that pays also says so.
    virtual int PayForStationStop(GamePlayManager& run, GameTimerHandler* timer) = 0;
    /// Whether the stations served so far complete the run.
    virtual bool StationsEndRun() const = 0;
    /// The section whose station the train has just left: the current one, unless the kind
    /// keeps its own count.
    virtual int StationSectionId() const;
    /// The train leaves a station: the next section's countdown starts, unless the kind's time
    /// runs for the whole run.
    virtual void OnStationLeft(GamePlayManager& run);

    // Time and results ------------------------------------------------------------------------------
    /// Whether running out of time fails the run (otherwise the countdown starts again).
    virtual bool TimeUpFailsRun() const = 0;
    /// Whether a crash offers the countdown that lets the player back away and drive on.
    virtual bool OffersCrashRecovery() const = 0;
    /// Writes the failed popup's own rows.
    virtual void FillFailedPopup(GamePlayManager& run) = 0;
    /// Whether a failed popup counts towards the rate-and-share offer.
    virtual bool CountsFailedScreen() const = 0;
    /// The train crossed the finish first: what that pays, and the popup that says so.
    virtual void OnFinishWon(GamePlayManager& run) = 0;

    // The way on ------------------------------------------------------------------------------------
    virtual void Retry(GamePlayManager& run) = 0;
    /// The menu page "next" leads to from a result.
    virtual menu::Page NextPage() const = 0;

protected:
    /// Charges a signal run past in coins, with `message`.
    static void ChargeForSignal(GamePlayManager& run, const char* message);
    /// Throws a switch and closes its entry volume, so the choice is made once.
    static void ThrowSwitch(TrackChangeHandler* handler);
    /// Loads the active scene again.
    static void RestartScene(GamePlayManager& run);

private:
    static engine::Ref<RunPolicy> _current;
};

/// The runs along a line of stations, the campaign's and the endless mode's: they stop at
/// stations, measure the distance, offer a crash recovery and list what cost points.
class StationRunPolicy : public RunPolicy {
public:
    void FindRunUi(GamePlayManager& run) override;
    bool ListsPointsLost() const override { return true; }
    bool ServesStations() const override { return true; }
    bool MeasuresDistance() const override { return true; }
    bool SwitchEntriesArmThemselves() const override { return true; }
    bool OffersCrashRecovery() const override { return true; }
    void FillFailedPopup(GamePlayManager& run) override;
    /// Outside a race a finish pays no prize; the popup shows the balance.
    void OnFinishWon(GamePlayManager& run) override;
    void Retry(GamePlayManager& run) override;
    menu::Page NextPage() const override { return menu::LevelSelection; }
};
