/*
 * Animates one property of an object, or a bare number or vector, from a start value to an end
 * value. The setters mostly store options, though setFrom can also write to the object at once.
 * Advance then drives everything: it adds to the clock, waits out the delay, lets Begin fix both
 * ends once, and turns elapsed time into an eased ratio. Apply makes a value from that ratio,
 * Write puts it on the object and NotifyUpdate passes it to the handlers. Delayed calls skip those
 * last steps and just run the completion handler. Handlers run inside Advance and may cancel the
 * tween, so cancelled_ is tested again after they return.
 */
#include "engine/tween/tween_descr.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/color_target.h"
#include "engine/tween/rect_target.h"

namespace engine {

namespace {

// Frame times are sums of floats; an end within this much counts as reached.
constexpr double kEndSlack = 1e-5;

// Compares two names without regard to case. The size test must come first because std::equal
// reads as many characters from b as a has. The casts matter because tolower is undefined for
// negative char values.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

/// The angle equal to `to` (mod 360) nearest to `from`, so rotations take the short way.
float ClosestAngle(float from, float to) {
    // fmod keeps the sign of its first operand, so delta lies between -360 and 360 and one
    // correction is enough. From 350 to 10 gives -340, which becomes 20, and the result is 370: a
    // turn of 20 degrees forward. The result may leave the 0 to 360 range on purpose, since
    // interpolation needs a continuous span. A difference of exactly 180 keeps its sign.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    } else if (delta < -180.0f) {
        delta += 360.0f;
    }
    return from + delta;
}

} // namespace

std::optional<LoopType> ParseLoopType(std::string_view name) {
    if (SameName(name, "none") || SameName(name, "once")) {
        return LoopType::None;
    }
    if (SameName(name, "loop")) {
        return LoopType::Loop;
    }
    if (SameName(name, "clamp")) {
        return LoopType::Clamp;
    }
    if (SameName(name, "pingPong") || SameName(name, "ping-pong")) {
        return LoopType::PingPong;
    }
    // An unknown name gives an empty result rather than a default mode, so the caller decides what
    // to fall back on.
    return std::nullopt;
}

// Settings -----------------------------------------------------------------------------------------

TweenDescr& TweenDescr::setEase(EaseType ease) {
    ease_ = ease;
    return *this;
}

TweenDescr& TweenDescr::setTime(float seconds) {
    // Negative times become 0, which Advance treats as landing on the end in the first step after
    // the delay.
    time_ = std::max(0.0f, seconds);
    return *this;
}

TweenDescr& TweenDescr::setDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}

TweenDescr& TweenDescr::setLoopType(LoopType type) {
    loopType_ = type;
    // Choosing a mode also resets the count: one pass for None, endless for the rest. A count set
    // earlier is lost, so call setLoopCount after this.
    loopCount_ = type == LoopType::None ? 1 : -1;
    return *this;
}

TweenDescr& TweenDescr::setLoopCount(int count) {
    // The count has no effect in mode None, so a one-shot tween becomes a Loop here. Clamp and
    // PingPong keep their mode.
    if (loopType_ == LoopType::None) {
        loopType_ = LoopType::Loop;
    }
    loopCount_ = count == 0 ? 1 : count;
    return *this;
}

TweenDescr& TweenDescr::setLoopPingPong(int cycles) {
    loopType_ = LoopType::PingPong;
    loopCount_ = cycles == 0 ? 1 : cycles;
    return *this;
}

TweenDescr& TweenDescr::setLoopClamp(int passes) {
    loopType_ = LoopType::Clamp;
    loopCount_ = passes == 0 ? 1 : passes;
    return *this;
}

TweenDescr& TweenDescr::setLoopOnce() {
    return setLoopType(LoopType::None);
}

TweenDescr& TweenDescr::setRepeat(int passes) {
    return setLoopCount(passes);
}

TweenDescr& TweenDescr::setIgnoreTimeScale(bool ignore) {
    ignoreTimeScale_ = ignore;
    return *this;
}

TweenDescr& TweenDescr::setOnUpdate(std::function<void(float)> handler) {
    onUpdateFloat_ = std::move(handler);
    return *this;
}

TweenDescr& TweenDescr::setOnUpdate(std::function<void(glm::vec3)> handler) {
    onUpdateVec3_ = std::move(handler);
    return *this;
}

TweenDescr& TweenDescr::setOnComplete(std::function<void()> handler) {
    onComplete_ = std::move(handler);
    return *this;
}

TweenDescr& TweenDescr::setFrom(float value) {
    glm::vec4 v = from_;
    // A one-axis tween stores the number in its own slot, so with axes_ 0b010 it goes to y. When
    // several axes are owned it goes to x, the slot that alpha, plain numbers and rotate-around
    // angles also use.
    const int axis = singleAxis();
    v[axis < 0 ? 0 : axis] = value;
    return setFrom(v);
}

TweenDescr& TweenDescr::setFrom(glm::vec2 value) {
    return setFrom(glm::vec4(value, from_.z, from_.w));
}

TweenDescr& TweenDescr::setFrom(glm::vec3 value) {
    return setFrom(glm::vec4(value, from_.w));
}

TweenDescr& TweenDescr::setFrom(glm::vec4 value) {
    from_ = value;
    hasFrom_ = true;
    // While the property is ScaleAdd, to_ holds a delta, and here it becomes an absolute end: a
    // start of 2 with a delta of 0.5 ends at 2.5. Changing the property keeps Begin from adding
    // the start a second time.
    if (property_ == Property::ScaleAdd) {
        property_ = Property::Scale; // an explicit start turns "add" into "from here to there"
        to_ = from_ + to_;
    }
    // Shows the start value at once, even during a delay. The write uses the space in force now,
    // so setLocal or setWorld belongs before setFrom. Rotate-around is left out because its Write
    // builds on startRotation_, which Begin has yet to capture. Once started, the next Advance
    // picks up the new start instead.
    if (!started_ && property_ != Property::RotateAround) {
        Write(from_);
    }
    return *this;
}

TweenDescr& TweenDescr::setLocal() {
    local_ = true;
    return *this;
}

TweenDescr& TweenDescr::setWorld() {
    local_ = false;
    return *this;
}

TweenDescr& TweenDescr::setOrientToPath(bool orient) {
    orientToPath_ = orient;
    return *this;
}

TweenDescr& TweenDescr::setLookAhead(float seconds) {
    lookAhead_ = std::max(0.0f, seconds);
    return *this;
}

TweenDescr& TweenDescr::setName(std::string name) {
    name_ = std::move(name);
    return *this;
}

TweenDescr& TweenDescr::pause() {
    paused_ = true;
    return *this;
}

TweenDescr& TweenDescr::resume() {
    paused_ = false;
    return *this;
}

// Running ----------------------------------------------------------------------------------------

bool TweenDescr::ownerGone() const {
    // hasOwner_ separates a tween that belongs to no object, which can't lose its owner, from one
    // whose reference has become empty.
    return hasOwner_ && (!owner_ || owner_->isDestroyed());
}

int TweenDescr::singleAxis() const {
    // Gives the index of the one owned axis, or -1 for none or several. The mask 0b100 has one bit
    // set with two zeros below it, so the answer is 2, the z slot.
    return std::popcount(axes_) == 1 ? std::countr_zero(axes_) : -1;
}

glm::vec4 TweenDescr::ReadCurrent() const {
    GameObject* o = owner_.get();
    if (!o) {
        // Without an object or a matching component the stored start is returned, so Begin leaves
        // from_ as it was.
        return from_;
    }
    Transform& t = o->transform();
    switch (property_) {
    case Property::Position:
    case Property::Path:
        return glm::vec4(local_ ? t.localPosition : t.position(), 0.0f);
    case Property::Scale:
    case Property::ScaleAdd:
        return glm::vec4(t.localScale, 0.0f);
    case Property::Rotation:
        return glm::vec4(local_ ? t.localEulerAngles() : t.eulerAngles(), 0.0f);
    case Property::Color:
        if (auto* c = o->GetComponent<IColorTarget>()) {
            return c->tweenColor();
        }
        break;
    case Property::Alpha:
        if (auto* c = o->GetComponent<IColorTarget>()) {
            // Alpha travels in the x slot, not in the fourth one. Write and NotifyUpdate rely on
            // the same layout.
            return glm::vec4(c->tweenColor().a, 0.0f, 0.0f, 0.0f);
        }
        break;
    case Property::RectPosition:
        if (auto* r = o->GetComponent<IRectTarget>()) {
            return glm::vec4(r->tweenAnchoredPosition(), 0.0f, 0.0f);
        }
        break;
    default:
        break;
    }
    return from_;
}

void TweenDescr::Write(const glm::vec4& value) {
    GameObject* o = owner_.get();
    if (!o || o->isDestroyed()) {
        return;
    }
    Transform& t = o->transform();
    // Replaces just the owned axes and takes the others from the value passed in. Since positions
    // and scales are read afresh at each write, tweens on different axes of one object don't
    // overwrite each other.
    auto masked = [this](glm::vec3 current, const glm::vec4& v) {
        for (int i = 0; i < 3; ++i) {
            if (axes_ & (1u << i)) {
                current[i] = v[i];
            }
        }
        return current;
    };
    switch (property_) {
    case Property::Position:
        if (local_) {
            t.localPosition = masked(t.localPosition, value);
        } else {
            t.SetPosition(masked(t.position(), value));
        }
        break;
    case Property::Scale:
    case Property::ScaleAdd:
        t.localScale = masked(t.localScale, value);
        break;
    case Property::Rotation: {
        // Once running, from_ holds the start angles of every axis, so untouched axes stay put
        // even where reading angles back from the rotation would flip them.
        const glm::vec3 base = started_ ? glm::vec3(from_) : glm::vec3(ReadCurrent());
        const glm::vec3 angles = masked(base, value);
        if (local_) {
            t.SetLocalEulerAngles(angles);
        } else {
            t.SetEulerAngles(angles);
        }
        break;
    }
    case Property::RotateAround: {
        // The angle is applied to the rotation captured at the start, not to the current one, so
        // errors don't add up over frames and turns beyond 180 degrees work. Multiplying on the
        // right turns about the object's own axis, on the left about a world axis. angleAxis
        // expects axis_ to have unit length.
        const glm::quat turn = glm::angleAxis(glm::radians(value.x), axis_);
        if (local_) {
            t.localRotation = startRotation_ * turn;
        } else {
            t.SetRotation(turn * startRotation_);
        }
        break;
    }
    case Property::Color:
        // All colour targets on the object get the same value, while ReadCurrent takes the start
        // from a single one.
        for (IColorTarget* c : o->GetComponents<IColorTarget>()) {
            c->setTweenColor(value);
        }
        break;
    case Property::Alpha:
        for (IColorTarget* c : o->GetComponents<IColorTarget>()) {
            glm::vec4 colour = c->tweenColor();
            colour.a = value.x;
            c->setTweenColor(colour);
        }
        break;
    case Property::RectPosition:
        if (auto* r = o->GetComponent<IRectTarget>()) {
            glm::vec2 p = r->tweenAnchoredPosition();
            for (int i = 0; i < 2; ++i) {
                if (axes_ & (1u << i)) {
                    p[i] = value[i];
                }
            }
            r->setTweenAnchoredPosition(p);
        }
        break;
    case Property::Path:
        if (local_) {
            t.localPosition = glm::vec3(value);
        } else {
            t.SetPosition(glm::vec3(value));
        }
        break;
    default:
        break;
    }
}

void TweenDescr::Begin() {
    // Set before anything is read or written, as Write uses it to pick the base angles and setFrom
    // to decide whether to write at once.
    started_ = true;
    switch (property_) {
    case Property::ValueFloat:
    case Property::ValueVec3:
    case Property::Call:
    case Property::Path:
        return;
    // Interpolates an angle in from_.x, starting at 0 unless setFrom gave another, on top of the
    // rotation the object has now.
    case Property::RotateAround: {
        GameObject* o = owner_.get();
        if (o) {
            startRotation_ = local_ ? o->transform().localRotation : o->transform().rotation();
        }
        if (!hasFrom_) {
            from_.x = 0.0f;
        }
        return;
    }
    default:
        break;
    }
    // Components the caller did not give a start for come from the live value.
    const glm::vec4 current = ReadCurrent();
    if (!hasFrom_) {
        from_ = current;
    } else if (property_ == Property::Rotation) {
        for (int i = 0; i < 3; ++i) {
            if (!(axes_ & (1u << i))) {
                from_[i] = current[i];
            }
        }
    }
    // Still ScaleAdd means no start was given, so from_ is the live scale and the delta can become
    // an absolute end.
    if (property_ == Property::ScaleAdd) {
        to_ = from_ + to_;
    }
    if (property_ == Property::Rotation) {
        for (int i = 0; i < 3; ++i) {
            // Each owned axis gets the end angle nearest to its start. The others get equal ends,
            // so interpolation leaves them still.
            to_[i] = (axes_ & (1u << i)) ? ClosestAngle(from_[i], to_[i]) : from_[i];
        }
    }
}

void TweenDescr::Advance(float dt) {
    clock_ += static_cast<double>(dt);
    if (clock_ < static_cast<double>(delay_) - kEndSlack) {
        return;
    }
    if (!started_) {
        Begin();
    }
    // Time beyond the delay counts towards the animation: with a delay of 0.2 and a clock of 0.25,
    // the first step is already 0.05 seconds in. The max covers a start allowed slightly early by
    // the slack.
    const double elapsed = std::max(0.0, clock_ - static_cast<double>(delay_));
    const double duration = static_cast<double>(time_);

    if (property_ == Property::Call) {
        // A repeating delayed call fires once per pass it completed, even several in a long frame.
        if (duration <= 0.0 || loopType_ == LoopType::None) {
            if (elapsed >= duration - kEndSlack) {
                finished_ = true;
                CallComplete();
            }
            return;
        }
        // With a duration of 0.5 and 1.6 seconds elapsed, three calls are due. If one was made
        // before, the loop below makes two more, stopping early if a handler cancels the tween.
        const long long due = static_cast<long long>(std::floor(elapsed / duration + kEndSlack));
        const long long limit = loopCount_ < 0 ? due : std::min<long long>(due, loopCount_);
        while (callsMade_ < limit && !cancelled_) {
            ++callsMade_;
            CallComplete();
        }
        if (loopCount_ >= 0 && callsMade_ >= loopCount_) {
            finished_ = true;
        }
        return;
    }

    float ratio = 1.0f;
    bool done = false;
    if (duration <= 0.0) {
        done = true; // a zero-length tween lands on its end at once, whatever its loop mode
    } else if (loopType_ == LoopType::None) {
        done = elapsed >= duration - kEndSlack;
        ratio = done ? 1.0f : static_cast<float>(elapsed / duration);
    } else if (loopType_ == LoopType::PingPong) {
        const double period = 2.0 * duration;
        // The end is tested before the fmod and forces ratio 0, because a finished cycle rests on
        // its start value.
        if (loopCount_ > 0 && elapsed >= period * loopCount_ - kEndSlack) {
            done = true;
            ratio = 0.0f;
        } else {
            const double phase = std::fmod(elapsed, period);
            // The second half of the period mirrors the first. With a duration of 2, both 1 and 3
            // seconds into the period give a ratio of 0.5.
            ratio = static_cast<float>(phase <= duration ? phase / duration : 2.0 - phase / duration);
        }
    } else {
        // On the last pass the ratio stays at its initial 1. At exactly that moment the fmod would
        // give 0 and snap the object back to the start.
        if (loopCount_ > 0 && elapsed >= duration * loopCount_ - kEndSlack) {
            done = true;
        } else {
            ratio = static_cast<float>(std::fmod(elapsed, duration) / duration);
        }
    }

    Apply(Ease(ease_, ratio));
    // An update handler may have cancelled the tween during Apply, and then completion must not be
    // reported. finished_ is set first, so the completion handler already sees isDone() as true.
    if (done && !cancelled_) {
        finished_ = true;
        CallComplete();
    }
}

void TweenDescr::Apply(float eased) {
    // The factor isn't clamped, so a curve that overshoots carries the value past its end.
    glm::vec4 value = from_ + (to_ - from_) * eased;
    if (property_ == Property::Path) {
        if (!path_.valid()) {
            return;
        }
        const glm::vec3 p = path_.PointAt(eased);
        value = glm::vec4(p, 0.0f);
        Write(value);
        if (orientToPath_) {
            // Converts the look-ahead from seconds to a share of the path: 0.05 seconds of a 2
            // second tween is 0.025. A zero-length tween gets 0, which avoids the division.
            const float step = time_ > 0.0f ? lookAhead_ / time_ : 0.0f;
            const glm::vec3 ahead = path_.PointAt(eased + step);
            if (glm::length(ahead - p) > 1e-5f) {
                Orient(p, ahead);
            } else {
                // At the very end there is nothing ahead: keep facing the way we came.
                Orient(path_.PointAt(eased - step), p);
            }
        }
    } else {
        Write(value);
        // A straight move faces from its start to its end, the same direction throughout. Moves
        // that own fewer than three axes are not turned.
        if (orientToPath_ && property_ == Property::Position && axes_ == 0b111) {
            Orient(glm::vec3(from_), glm::vec3(to_));
        }
    }
    NotifyUpdate(value, eased);
}

void TweenDescr::Orient(const glm::vec3& position, const glm::vec3& ahead) {
    GameObject* o = owner_.get();
    if (!o) {
        return;
    }
    Transform& t = o->transform();
    glm::vec3 from = position;
    glm::vec3 to = ahead;
    // Local points go through the parent so that the direction fits the world position used below.
    if (local_ && t.parent()) {
        from = t.parent()->TransformPoint(from);
        to = t.parent()->TransformPoint(to);
    }
    const glm::vec3 dir = to - from;
    const float len = glm::length(dir);
    if (len < 1e-6f) {
        return;
    }
    // Straight up or down has no heading; keep the last one rather than produce NaNs.
    if (glm::length(glm::cross(dir / len, glm::vec3(0, 1, 0))) < 1e-4f) {
        return;
    }
    // Aims from where the object is now along the direction, so Apply writes the position before
    // calling this.
    t.LookAt(t.position() + dir);
}

void TweenDescr::NotifyUpdate(const glm::vec4& value, float eased) {
    if (onUpdateFloat_) {
        float scalar = eased;
        const int axis = singleAxis();
        switch (property_) {
        case Property::ValueFloat:
        case Property::Alpha:
        case Property::RotateAround:
            scalar = value.x;
            break;
        case Property::Position:
        case Property::Scale:
        case Property::ScaleAdd:
        case Property::Rotation:
        case Property::RectPosition:
            // A tween on one axis reports that axis's value, one on several axes the eased
            // progress.
            if (axis >= 0) {
                scalar = value[axis];
            }
            break;
        default:
            break;
        }
        auto handler = onUpdateFloat_; // the handler may replace itself
        handler(scalar);
    }
    if (onUpdateVec3_) {
        auto handler = onUpdateVec3_;
        handler(glm::vec3(value));
    }
}

void TweenDescr::CallComplete() {
    if (onComplete_) {
        auto handler = onComplete_; // the handler may start a new request that reuses nothing of ours
        handler();
    }
}

} // namespace engine
