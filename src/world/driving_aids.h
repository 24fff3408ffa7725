#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

/// Guidance a new driver can read on the HUD, on top of the game's own rules and changing none of
/// them: how far the next stop is (with a marker on its platform), a warning before a red signal
/// and before a horn zone, and the branch an armed switch wants. It also keeps the driver's camera
/// while a switch choice is pending, so the switch's arrow stays in sight. The saved setting
/// "DrivingAids" (default 1) turns all of it off.
class RouteMarker;
class TriggerPropertiesForTrain;

class DrivingAids : public engine::Behaviour {
public:
    /// How far ahead a red signal is announced (metres).
    static constexpr double kSignalWarningMetres = 300.0;
    /// How far ahead of a horn zone the prompt starts (metres).
    static constexpr double kHornWarningMetres = 150.0;
    /// Said while the train stands at the end of the laid rails.
    static constexpr const char* kEndOfLine = "End of the line: reverse";

    /// Whether the saved setting leaves the aids on.
    static bool Enabled();
    /// Asked when a trackside camera would cut in: true (and the cut is skipped) while a switch
    /// choice is pending and the aids are on.
    static bool HoldTracksideCamera();
    /// Asked when a trackside camera spot is left: true once for each cut that was skipped or
    /// ended early, so the exit does not restore a view that never changed.
    static bool TakeHeldCameraExit();

    engine::Ref<engine::GameObject> nextStopPanel;
    engine::Ref<engine::Text> nextStopText;
    engine::Ref<engine::GameObject> warningPanel;
    engine::Ref<engine::Text> warningText;
    engine::Ref<engine::GameObject> branchLeft;
    engine::Ref<engine::GameObject> branchRight;
    engine::Ref<engine::GameObject> branchPanel;
    engine::Ref<engine::Text> branchText;

    void Awake() override;
    /// Late, so the HUD shows what this frame's rules and controls left behind.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool RouteNow(double& route);
    void ShowNextStop(bool on, double route);
    void ShowWarning(bool on, double route);
    void ShowBranch(bool on);
    /// What stands in the warning panel while it holds: a station run past, the end of the rails.
    std::string StandingNotice() const;
    static void ShowText(const engine::Ref<engine::GameObject>& panel, const engine::Ref<engine::Text>& label,
                         const std::string& text, bool stop);
    void MarkPlatforms(bool on);
    bool SignalIsRed(engine::GameObject& exitVolume) const;

    /// A marker along the line as this frame found it: what it marks, whether its volume is
    /// armed, and where it lies, each asked once a frame however many aids read it.
    struct Zone {
        RouteMarker* marker = nullptr;
        TriggerPropertiesForTrain* props = nullptr;
        bool armed = false;
        double route = 0.0;
    };
    std::vector<Zone> zones_; // this frame's markers along the line
    bool placed_ = false;
    double startVehicleDistance_ = 0.0;
    double startRoute_ = 0.0;
    bool cameraHeld_ = false;
    static engine::Ref<DrivingAids> instance_;
};
