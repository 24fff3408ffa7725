#pragma once

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_descr.h"

/// One animated interface element of a ButtonAnims group: it is pushed off its resting place
/// when created and enters (slides, pops, shrinks, fades, moves) when its group plays.
class MoveUIBase : public engine::Behaviour {
public:
    bool xDir = false;
    bool yDir = false;
    /// With xDir: enters from the left (negative) side, else from the right.
    bool left = false;
    /// With yDir: enters from above, else from below.
    bool up = false;
    bool scale = false;
    bool popup = false;
    bool directPlay = false;
    /// Seconds; 0 means 1.
    float time = 0.0f;
    float delay = 0.0f;
    float revdelay = 0.0f;
    /// The alpha the entry fade reaches; 0 means 1.
    float alphaVal = 0.0f;
    /// Start scale of the pop-in; with xDir or yDir the resting coordinate on that axis.
    float _val = 0.0f;
    engine::EaseType effectType = engine::EaseType::Linear;
    engine::LoopType loopType = engine::LoopType::None;
    /// World units the element is displaced before it enters; 0 means 1.
    int addValue = 0;
    glm::vec3 _pos{0.0f};
    bool alphaFade = false;
    bool moveToPos = false;
    bool IsText = false;
    glm::vec4 _textColor{1.0f};

    void Awake() override;

    /// Plays the entry.
    void CallStart();
    /// Plays the exit: one world unit past the resting coordinate, and the fade out.
    void Reverse();
    /// Moves in, then exits `time` + 1 s later on game time.
    void CallWithReverse();

    void TextFade(float value);
    void SpriteFade(float value);
    void OnTextFadeComplete();
    void OnSpriteFadeComplete();
    void OnTextFadeReverseComplete();
    void OnSpriteFadeReverseComplete();

private:
    /// Applies the element's clock and loop mode to a request.
    engine::TweenDescr& Settle(engine::TweenDescr& d, float after, bool looped = true) const;
};
