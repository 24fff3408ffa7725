#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/autopilot/race_pilot.h"
#include "app/autopilot/tutorial_pilot.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

class TrainSignalHandler;
class TrainSignalController;
namespace engine {
class Text;
}

/// A player bot. It looks at what a driver sees (the speedometer, the limit board, the line
/// ahead, the lit switch arrow) and drives only with the player's controls: it moves the throttle
/// slider, holds the brake button and swings the branch slider, all through the same touches a
/// finger would make. It keeps to the limit, takes the armed branch and stops in every station.
class Autopilot : public engine::Behaviour {
public:
    void Update() override;

    /// Adds the autopilot's figures to the end-of-run report.
    void Report(nlohmann::json& j) const;

    double distanceKm = 0.0;
    int topSpeed = 0;
    double limitsExceededSeconds = 0.0;

private:
    struct Plan {
        double targetSpeed = 0.0; // speed units
        bool mustStop = false;
    };
    Plan MakePlan(double routeNow, float speed, int limit);
    void SetThrottle(float value);
    void HoldBrake(bool hold);
    void ChooseBranch();
    void SoundHorn(bool sound);
    bool SignalShowsRed(engine::GameObject& exitVolume);
    /// The number a HUD board shows (its digits), 0 when it is not shown.
    int ReadNumber(engine::Ref<engine::Text>& text, const char* objectName);

    bool braking_ = false;
    bool horning_ = false;
    bool hornWanted_ = false;
    float throttle_ = -1.0f;
    double lastThrottleChange_ = -1.0;
    double startVehicleDistance_ = 0.0;
    double startRoute_ = 0.0;
    bool started_ = false;
    double lastBranchTry_ = -10.0;
    // The signals of the scene, looked up at most once a plan.
    bool signalsLooked_ = false;
    std::vector<TrainSignalHandler*> handlers_;
    std::vector<TrainSignalController*> controllers_;
    engine::Ref<engine::Text> speedText_;
    engine::Ref<engine::Text> limitText_;
    /// Plays the tutorial scene's instructions; the driving above waits until they are done.
    TutorialPilot tutorial_;
    /// Drives a race instead of the campaign driving below.
    RacePilot race_;
};
