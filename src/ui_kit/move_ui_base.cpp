/*
 * Plays an interface element's entry and exit, built from flags that can be combined: popup,
 * scale, fade, move to a point and slide along x or y. Awake fills in defaults and pushes a
 * sliding element off its rest, whose coordinate it keeps in `_val`. CallStart and CallWithReverse
 * request tweens towards the entered state, and Reverse requests the exit. Settle gives all of
 * these tweens their delay, curve and clock.
 */
#include "ui_kit/move_ui_base.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui_kit/kit_space.h"

using engine::Tween;

void MoveUIBase::Awake() {
    engine::GameObject& o = gameObject();
    // Zero means unset in this and the next three checks. The value filled in here serves as a
    // popup's start scale: a present x scale of 1 gives 0.5.
    if (_val == 0.0f) {
        _val = transform().localScale.x - 0.5f;
    }
    if (addValue == 0) {
        addValue = 1;
    }
    if (alphaVal == 0.0f) {
        alphaVal = 1.0f;
    }
    if (time == 0.0f) {
        time = 1.0f;
    }
    // For a sliding element `_val` becomes the resting world coordinate; otherwise it stays the
    // popup's start scale. With `left`, `addValue` 300 and a rest at x 640, the element goes to
    // 340 and `_val` is 640.
    _val = kit::PushOffRest(o, xDir, yDir, left, up, static_cast<float>(addValue), _val);
    // The entry can be requested only now that `_val` holds its target.
    if (directPlay) {
        CallStart();
    }
    if (IsText && alphaFade) {
        if (auto* text = o.GetComponent<engine::Text>()) {
            text->color = glm::vec4(glm::vec3(_textColor), 0.0f);
        }
    } else if (auto* image = o.GetComponent<engine::Image>()) {
        _textColor = image->color;
    }
}

engine::TweenDescr& MoveUIBase::Settle(engine::TweenDescr& d, float after, bool looped) const {
    d.setDelay(after).setEase(effectType).setIgnoreTimeScale(kit::FrozenNow());
    if (looped) {
        d.setLoopType(loopType); // a looping mode runs until the element is hidden or stopped
    }
    return d;
}

void MoveUIBase::CallStart() {
    engine::GameObject& o = gameObject();
    if (popup) {
        // The scale at the time of the call is the popup's final size; z is the same at both ends
        // and so stays put.
        const glm::vec3 rest = transform().localScale;
        Settle(Tween::scale(&o, rest, time), delay).setFrom(glm::vec3(_val, _val, rest.z));
    }
    if (scale) {
        // This passes a change and not a target: x and y go from 1 to 0.5.
        Settle(Tween::scaleAdd(&o, glm::vec3(-0.5f, -0.5f, 0.0f), time), delay);
    }
    if (alphaFade) {
        // Copied so that the whole fade keeps to one component, even if `IsText` changes while it
        // runs.
        const bool text = IsText;
        // Starts from the present alpha and takes 0.1 s less than the other entry tweens; `false`
        // keeps it from looping, whatever `loopType` says.
        Settle(Tween::value(&o, kit::Alpha(o, text), alphaVal, time - 0.1f), delay, false)
            .setOnUpdate([this, text](float v) { text ? TextFade(v) : SpriteFade(v); })
            .setOnComplete([this, text] { text ? OnTextFadeComplete() : OnSpriteFadeComplete(); });
    }
    if (moveToPos) {
        Settle(kit::MoveWorld(o, _pos, time), delay);
    }
    // A fading element gets no slide from here; CallWithReverse requests the slide without looking
    // at `alphaFade`.
    if (!alphaFade) {
        if (xDir) {
            Settle(kit::MoveWorldX(o, _val, time), delay);
        }
        if (yDir) {
            Settle(kit::MoveWorldY(o, _val, time), delay);
        }
    }
}

void MoveUIBase::Reverse() {
    engine::GameObject& o = gameObject();
    if (xDir) {
        Settle(kit::MoveWorldX(o, left ? _val - 1.0f : _val + 1.0f, time), revdelay);
    }
    if (yDir) {
        Settle(kit::MoveWorldY(o, up ? _val + 1.0f : _val - 1.0f, time), revdelay);
    }
    if (alphaFade) {
        const bool text = IsText;
        const float to = text ? 0.0f : _textColor.a;
        Settle(Tween::value(&o, kit::Alpha(o, text), to, time), revdelay, false)
            .setOnUpdate([this, text](float v) { text ? TextFade(v) : SpriteFade(v); })
            .setOnComplete(
                [this, text] { text ? OnTextFadeReverseComplete() : OnSpriteFadeReverseComplete(); });
    }
}

void MoveUIBase::CallWithReverse() {
    engine::GameObject& o = gameObject();
    if (xDir) {
        Settle(kit::MoveWorldX(o, _val, time), delay);
    }
    if (yDir) {
        Settle(kit::MoveWorldY(o, _val, time), delay);
    }
    // Timed from this call and not from the end of the entry: a `time` of 0.5 brings the exit
    // after 1.5 s, and `delay` is not counted in.
    Invoke(
        "reverse", [this] { Reverse(); }, time + 1.0f);
}

void MoveUIBase::TextFade(float value) {
    kit::SetAlpha(gameObject(), true, value);
}

void MoveUIBase::SpriteFade(float value) {
    kit::SetAlpha(gameObject(), false, value);
}

void MoveUIBase::OnTextFadeComplete() {
    // Writes the final alpha outright, so the end state does not depend on the last update's
    // value.
    kit::SetAlpha(gameObject(), true, alphaVal);
}

void MoveUIBase::OnSpriteFadeComplete() {
    kit::SetAlpha(gameObject(), false, alphaVal);
}

void MoveUIBase::OnTextFadeReverseComplete() {
    kit::SetAlpha(gameObject(), true, 0.0f);
}

void MoveUIBase::OnSpriteFadeReverseComplete() {
    kit::SetAlpha(gameObject(), false, 0.0f);
}
