#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "state/global_variables.h"

namespace engine {
class Text;
class Image;
class GameObject;
} // namespace engine

/// The tutorial's instruction panel, on its pointing hand: the text of the instruction shown, the
/// OK button, and the hand that points at the control the text is about. GamePlayManager keeps
/// which instruction is shown; this only draws it.
class InstructionHandler : public engine::Behaviour {
public:
    static InstructionHandler* Instance();

    // Where the hand stands for each instruction (anchored positions on the panel's canvas).
    glm::vec2 AcclerationPos{0.0f}, BreakPos{0.0f}, CameraPos{0.0f}, HornPos{0.0f},
        NoInstructionPos{-4000.0f, -4000.0f}, SpeedIndicatorPos{0.0f}, KMPos{0.0f}, TimePos{0.0f},
        SpeedLimitPos{0.0f}, ChangeDirectionPos{0.0f}, ReversePos{0.0f};
    float fDiffInMovementYDirection = 100.0f;

    /// Left unset, each is found by its usual name when the panel first draws.
    engine::Ref<engine::Text> _insText;         // "InstructionText"
    engine::Ref<engine::Image> _insTexture;     // "InsBG"
    engine::Ref<engine::Image> _insOkButton;    // "InsOkButton"
    engine::Ref<engine::Image> _insHandTexture; // the handler's own image
    engine::Ref<engine::Image> _transpTexture;  // scene: the overlay shown with the panel
    std::string _handTexture[2] = {"", ""};     // scene: [0] tapping, [1] holding or swiping
    glm::vec2 movePos{0.0f};

    std::string AccelrationText = "Drag this slider up to accelerate the train.";
    std::string BreakText = "Touch and hold this button to stop the train.";
    std::string CameraText_freeHandView =
        "Tap this icon to change the Camera View.\n Touch and drag to change the angle.";
    std::string CameraText_DriverView = "Tap again to change the camera view.";
    std::string HornText = "Use this to blow the Horn at\nthe crossing and  earn 250 Coins.";
    std::string NoIns;
    std::string SpeedLimiterText = "Watch out for the speed limit and drive \n responsibly.";
    std::string SpeedLimiterTriggerText = "Keep an eye on the speed always!";
    std::string SpeedText = "Monitor the speed of the train and stay\nwithin the speed limit.";
    std::string XPText = "You can check distance Traveled here.";
    std::string ReverseText = "Use this button to Forward/Reverse";
    std::string TimerText = "Reach the Station in time and get 500 Coins.";
    std::string DirectionLeftText = "Swipe Left to direct train to left direction";
    std::string DirectionRightText = "Swipe Right to direct train to Right direction";
    std::string SignalBreakText =
        "Watch out signals carefully and apply break to \n avoid crashing with other trains";

    void Awake() override;
    void OnDestroy() override;

    /// Redraws the panel for GlobalVariables::mInsState.
    void ChangeInstructionState();

    /// Whether the panel (its background) is showing, and whether its OK button is.
    bool PanelShown() const;
    bool OkShown() const;

private:
    void FindDefaults();
    void ShowPanel(bool show);
    void ShowOk(bool show);
    void PlaceHand(int sprite, const glm::vec2* anchor, glm::vec2 position);
    void Pulse();
    void AccelerationHint();
    void Swipe(bool right);

    static engine::Ref<InstructionHandler> _instance;
};
