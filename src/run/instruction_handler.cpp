/*
 * Draws the tutorial panel for the instruction held in GlobalVariables. ChangeInstructionState
 * does the whole redraw: it finds unset parts, stops the hand's old motion, shows the panel, then
 * picks text, hand position and animation by state. The hand is this object itself, so it is moved
 * out of the way rather than hidden with the panel. The other methods are steps of that redraw or
 * report what is showing.
 */
#include "run/instruction_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "state/scene_refs.h"

engine::Ref<InstructionHandler> InstructionHandler::_instance;

namespace {
constexpr glm::vec3 kPressedScale{0.8f, 0.8f, 0.8f};

void SetShown(const engine::Ref<engine::Image>& image, bool show) {
    if (image) {
        image->gameObject().SetActive(show);
    }
}
} // namespace

InstructionHandler* InstructionHandler::Instance() {
    // Gives only what Awake registered, so it is null before Awake has run and after OnDestroy.
    return _instance.get();
}

void InstructionHandler::Awake() {
    _instance = this;
}

void InstructionHandler::OnDestroy() {
    // Only the registered panel clears the slot; if another one has since taken it in Awake, that
    // one stays reachable.
    if (_instance.get() == this) {
        _instance = engine::Ref<InstructionHandler>();
    }
}

// Fills in only what is still unset, so references assigned beforehand win. It runs at each
// redraw, which gives a part that was missing earlier another chance to be found.
void InstructionHandler::FindDefaults() {
    if (!_insText) {
        _insText = scene_refs::FindOptionalComponent<engine::Text>("InstructionText");
    }
    if (!_insTexture) {
        _insTexture = scene_refs::FindOptionalComponent<engine::Image>("InsBG");
    }
    if (!_insOkButton) {
        _insOkButton = scene_refs::FindOptionalComponent<engine::Image>("InsOkButton");
    }
    if (!_insHandTexture) {
        _insHandTexture = gameObject().GetComponent<engine::Image>();
    }
}

bool InstructionHandler::PanelShown() const {
    return _insTexture && _insTexture->gameObject().activeSelf();
}

bool InstructionHandler::OkShown() const {
    // The button's own active flag says nothing about the panel around it, so both are tested.
    return PanelShown() && _insOkButton && _insOkButton->gameObject().activeSelf();
}

void InstructionHandler::ShowOk(bool show) {
    SetShown(_insOkButton, show);
    if (_insOkButton) {
        // The button's caption, when the button has just that one child, goes with it.
        const auto& children = _insOkButton->transform().children();
        if (children.size() == 1) {
            children.front()->gameObject().SetActive(show);
        }
    }
}

void InstructionHandler::ShowPanel(bool show) {
    ShowOk(show);
    SetShown(_insTexture, show);
    SetShown(_transpTexture, show);
}

// A negative sprite keeps the present picture, and a null anchor keeps the present anchors and
// pivot. Otherwise sprite must be 0 or 1, the two entries of _handTexture.
void InstructionHandler::PlaceHand(int sprite, const glm::vec2* anchor, glm::vec2 position) {
    if (!_insHandTexture) {
        return;
    }
    if (sprite >= 0) {
        _insHandTexture->sprite = _handTexture[sprite];
    }
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) {
        if (anchor) {
            // Anchors and pivot share one corner, so the position set below is the offset of the
            // hand's corner from the same corner of its parent.
            rect->anchorMin = rect->anchorMax = rect->pivot = *anchor;
        }
        rect->anchoredPosition = position;
    }
}

// Shrinks the hand to 0.8 and back, over and over, until ChangeInstructionState cancels it.
void InstructionHandler::Pulse() {
    // The pulse keeps going while an instruction volume has frozen the game.
    engine::Tween::scale(&gameObject(), kPressedScale, 0.25f)
        .setDelay(0.25f)
        .setLoopPingPong()
        .setIgnoreTimeScale();
}

// Mimics dragging the slider with a press, a release and an upward slide, all on the same hand.
// The slide ends fDiffInMovementYDirection above AcclerationPos, so PlaceHand must have put the
// hand there first. Unlike Pulse, these tweens do not ignore the time scale.
void InstructionHandler::AccelerationHint() {
    engine::GameObject* hand = &gameObject();
    engine::Tween::scale(hand, kPressedScale, 0.25f).setDelay(0.15f).setLoopPingPong();
    engine::Tween::scale(hand, glm::vec3(1.0f), 0.15f).setDelay(1.4f).setLoopPingPong();
    engine::Tween::moveRectY(hand, AcclerationPos.y + fDiffInMovementYDirection, 1.0f)
        .setDelay(0.4f)
        .setLoopPingPong();
}

// The target is an absolute x, not a distance: a hand 120 wide moves to 240 for a right swipe and
// to 0 for a left one, starting from where PlaceHand left it.
void InstructionHandler::Swipe(bool right) {
    float width = 0.0f;
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) {
        width = rect->sizeDelta.x;
    }
    engine::Tween::moveRectX(&gameObject(), right ? 2.0f * width : 0.0f, 1.0f)
        .setLoopClamp()
        .setIgnoreTimeScale();
}

void InstructionHandler::ChangeInstructionState() {
    FindDefaults();
    engine::GameObject* hand = &gameObject();
    // Old loops would go on beside the new ones. A cancelled pulse can leave the hand partly
    // shrunk, so its full size is restored before the next animation starts from it.
    if (engine::Tween::isTweening(hand)) {
        engine::Tween::cancel(hand);
        hand->transform().localScale = glm::vec3(1.0f);
    }
    const e_INSTRUCTION_STATE state = GlobalVariables::mInsState;
    // Everything is shown first; the steps that need less then take away the OK button or, for
    // NoInstruction, the whole panel.
    ShowPanel(true);
    // These steps end when the player uses the control itself, not with OK.
    if (state == e_INSTRUCTION_STATE::Accelration || state == e_INSTRUCTION_STATE::CameraButton ||
        (state == e_INSTRUCTION_STATE::Break && GlobalVariables::mGameState == eGAME_STATE::GamePlay)) {
        ShowOk(false);
    }
    const auto say = [this](const std::string& text) {
        if (_insText) {
            _insText->text = text;
        }
    };
    static constexpr glm::vec2 kLowerRight{1.0f, 0.0f}, kUpperRight{1.0f, 1.0f}, kLowerLeft{0.0f, 0.0f},
        kUpperLeft{0.0f, 1.0f};
    using S = e_INSTRUCTION_STATE;
    switch (state) {
    case S::NoInstruction:
        // Parks the hand at its far-off default position, since ShowPanel does not touch it.
        PlaceHand(0, nullptr, NoInstructionPos);
        say(NoIns);
        ShowPanel(false);
        break;
    case S::Accelration:
        PlaceHand(0, &kLowerRight, AcclerationPos);
        say(AccelrationText);
        AccelerationHint();
        break;
    case S::Break:
        PlaceHand(1, &kLowerRight, BreakPos);
        say(BreakText);
        Pulse();
        break;
    case S::CameraButton:
        PlaceHand(0, &kUpperRight, CameraPos);
        say(GlobalVariables::mInsSubState == S::CameraFreeHandMode ? CameraText_freeHandView
                                                                   : CameraText_DriverView);
        Pulse();
        break;
    case S::Horn:
        PlaceHand(0, &kLowerLeft, HornPos);
        say(HornText);
        Pulse();
        break;
    case S::Speed:
        PlaceHand(0, &kUpperLeft, SpeedIndicatorPos);
        say(SpeedText);
        break;
    case S::XpPoints:
        PlaceHand(0, &kUpperLeft, KMPos);
        say(XPText);
        break;
    case S::TimeForLevels:
        PlaceHand(0, &kUpperLeft, TimePos);
        say(TimerText);
        break;
    case S::SpeedLimit:
        PlaceHand(0, &kLowerRight, SpeedLimitPos);
        say(GlobalVariables::mInsTrigger == e_INSTRUCTION_TRIGGER::SpeedTrigger ? SpeedLimiterTriggerText
                                                                                : SpeedLimiterText);
        break;
    case S::ChangeDirection: {
        const bool right = GlobalVariables::mInsSubState == S::ChangeDirection_Right;
        PlaceHand(1, nullptr, ChangeDirectionPos);
        // With neither direction as the sub-state, the text already on the panel stays.
        if (right || GlobalVariables::mInsSubState == S::ChangeDirection_Left) {
            say(right ? DirectionRightText : DirectionLeftText);
        }
        Swipe(right);
        break;
    }
    case S::Signals:
        // There is no control to point at, so the hand is parked and keeps its picture.
        PlaceHand(-1, nullptr, NoInstructionPos);
        say(SignalBreakText);
        break;
    case S::Reverse:
        PlaceHand(1, nullptr, ReversePos);
        say(ReverseText);
        break;
    default:
        break;
    }
}
