/*
 * The static front through which game code starts and controls tweens. Each start function gets a
 * descriptor from request, fills in property, axes and target, and sets the time last; the
 * reference it returns is usable even when the request was refused, so callers can chain settings
 * without checks. A refused request has id 0, which the builders test before touching the object.
 * The control functions look up the running module on each call and pass the work on to it.
 */
#include "engine/tween/tween.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/color_target.h"
#include "engine/tween/rect_target.h"
#include "engine/tween/tween_module.h"

namespace engine {

namespace {
// One bit per component of a descriptor's target. Tweens of a single number, such as alpha or an
// angle, keep it in x and use kX alone.
constexpr unsigned kX = 0b001;
constexpr unsigned kY = 0b010;
constexpr unsigned kZ = 0b100;
constexpr unsigned kXYZ = 0b111;
} // namespace

// Null when no engine is current, so each caller has to test the result. The check comes first
// because Engine::current() is asked only once an engine is known to exist.
TweenModule* Tween::module() {
    if (!Engine::hasCurrent()) {
        return nullptr;
    }
    return Engine::current().GetModule<TweenModule>();
}

// Every refused request shares this object, so a reference kept from one call is wiped by the next
// refusal.
TweenDescr& Tween::detached() {
    // One shared sink for requests that cannot run; reset so no setting leaks between them.
    static TweenDescr sink;
    sink = TweenDescr();
    return sink;
}

// The single gate for new tweens: it returns either a descriptor added to the module or the
// detached sink, never anything a caller must null-check. `what` only names the request in the
// warning.
TweenDescr& Tween::request(GameObject* object, bool objectRequired, const char* what) {
    TweenModule* m = module();
    if (!m) {
        Log("tween")->warn("{}: no tween module is running; the request is ignored", what);
        return detached();
    }
    // Values and delayed calls pass false for objectRequired and may come with no object at all;
    // the others would have nothing to animate.
    if (objectRequired && (!object || object->isDestroyed())) {
        Log("tween")->warn("{}: no object to animate; the request is ignored", what);
        return detached();
    }
    return m->Add(object);
}

// Position ----------------------------------------------------------------------------------------

TweenDescr& Tween::transformRequest(GameObject* object, const char* what, TweenDescr::Property property,
                                    glm::vec3 to, unsigned axes, bool local, float time) {
    TweenDescr& d = request(object, true, what);
    // Id 0 marks the sink. Returning it here still lets the caller chain further settings, which
    // then have no effect.
    if (d.id() == 0) {
        return d;
    }
    d.property_ = property;
    d.axes_ = axes;
    d.local_ = local;
    d.to_ = glm::vec4(to, 0.0f);
    return d.setTime(time);
}

// Shared by all the move functions below: the axis mask tells which parts of `to` are meant, and
// `local` tells the plain and Local variants apart.
TweenDescr& Tween::position(GameObject* object, glm::vec3 to, unsigned axes, bool local, float time) {
    return transformRequest(object, "move", TweenDescr::Property::Position, to, axes, local, time);
}

TweenDescr& Tween::move(GameObject* object, glm::vec3 to, float time) {
    return position(object, to, kXYZ, false, time);
}
TweenDescr& Tween::moveLocal(GameObject* object, glm::vec3 to, float time) {
    return position(object, to, kXYZ, true, time);
}
TweenDescr& Tween::moveX(GameObject* object, float to, float time) {
    // For moveX(object, 5, t) the target is (5, 0, 0) with mask 0b001; the two zeros are fillers,
    // not destinations. The other single-axis functions work the same way.
    return position(object, glm::vec3(to, 0, 0), kX, false, time);
}
TweenDescr& Tween::moveY(GameObject* object, float to, float time) {
    return position(object, glm::vec3(0, to, 0), kY, false, time);
}
TweenDescr& Tween::moveZ(GameObject* object, float to, float time) {
    return position(object, glm::vec3(0, 0, to), kZ, false, time);
}
TweenDescr& Tween::moveLocalX(GameObject* object, float to, float time) {
    return position(object, glm::vec3(to, 0, 0), kX, true, time);
}
TweenDescr& Tween::moveLocalY(GameObject* object, float to, float time) {
    return position(object, glm::vec3(0, to, 0), kY, true, time);
}
TweenDescr& Tween::moveLocalZ(GameObject* object, float to, float time) {
    return position(object, glm::vec3(0, 0, to), kZ, true, time);
}

TweenDescr& Tween::path(GameObject* object, const std::vector<glm::vec3>& points, bool guides, float time) {
    TweenDescr& d = request(object, true, "move along a path");
    if (d.id() == 0) {
        return d;
    }
    d.property_ = TweenDescr::Property::Path;
    // With guides the first and last points only shape the ends and four points are needed;
    // without them the curve passes through every point and two are enough.
    d.path_ = guides ? PathSpline::WithGuides(points) : PathSpline::Through(points);
    // A path that is too short is only reported: the descriptor stays with the module and still
    // gets its time. The object can be read here because a non-zero id means request accepted it.
    if (!d.path_.valid()) {
        Log("tween")->warn("path for '{}' has too few points ({}); it will not move", object->name,
                           points.size());
    }
    return d.setTime(time);
}

TweenDescr& Tween::movePath(GameObject* object, const std::vector<glm::vec3>& points, float time) {
    return path(object, points, false, time);
}

// Runs from the second point to the second-last, unlike movePath, which visits them all.
TweenDescr& Tween::moveSpline(GameObject* object, const std::vector<glm::vec3>& points, float time) {
    return path(object, points, true, time);
}

TweenDescr& Tween::moveRect(GameObject* object, glm::vec2 to, float time) {
    TweenDescr& d = request(object, true, "move rect");
    if (d.id() == 0) {
        return d;
    }
    // A missing rectangle brings a warning, not a refusal, so the tween is still set up and
    // returned with a real id.
    if (!object->GetComponent<IRectTarget>()) {
        Log("tween")->warn("'{}' has no interface rectangle to move", object->name);
    }
    d.property_ = TweenDescr::Property::RectPosition;
    d.axes_ = kX | kY;
    d.to_ = glm::vec4(to, 0.0f, 0.0f);
    return d.setTime(time);
}

TweenDescr& Tween::moveRectX(GameObject* object, float to, float time) {
    // Sets up a move on both axes and then narrows the mask to x, so the 0 passed for y is not a
    // target. No id check is needed, because the sink is reset before it is handed out again.
    TweenDescr& d = moveRect(object, glm::vec2(to, 0.0f), time);
    d.axes_ = kX;
    return d;
}

TweenDescr& Tween::moveRectY(GameObject* object, float to, float time) {
    TweenDescr& d = moveRect(object, glm::vec2(0.0f, to), time);
    d.axes_ = kY;
    return d;
}

// Scale --------------------------------------------------------------------------------------------

TweenDescr& Tween::scaleAxes(GameObject* object, glm::vec3 to, unsigned axes, float time) {
    return transformRequest(object, "scale", TweenDescr::Property::Scale, to, axes, false, time);
}

TweenDescr& Tween::scale(GameObject* object, glm::vec3 to, float time) {
    return scaleAxes(object, to, kXYZ, time);
}
TweenDescr& Tween::scaleX(GameObject* object, float to, float time) {
    return scaleAxes(object, glm::vec3(to, 0, 0), kX, time);
}
TweenDescr& Tween::scaleY(GameObject* object, float to, float time) {
    return scaleAxes(object, glm::vec3(0, to, 0), kY, time);
}
TweenDescr& Tween::scaleZ(GameObject* object, float to, float time) {
    return scaleAxes(object, glm::vec3(0, 0, to), kZ, time);
}

// Reuses the scale setup and then switches the property, so that the stored vector is taken as an
// amount to add instead of a final scale. The sink is left alone.
TweenDescr& Tween::scaleAdd(GameObject* object, glm::vec3 delta, float time) {
    TweenDescr& d = scaleAxes(object, delta, kXYZ, time);
    if (d.id() != 0) {
        d.property_ = TweenDescr::Property::ScaleAdd;
    }
    return d;
}

// Rotation -----------------------------------------------------------------------------------------

TweenDescr& Tween::rotation(GameObject* object, glm::vec3 to, unsigned axes, bool local, float time) {
    return transformRequest(object, "rotate", TweenDescr::Property::Rotation, to, axes, local, time);
}

TweenDescr& Tween::rotate(GameObject* object, glm::vec3 to, float time) {
    return rotation(object, to, kXYZ, false, time);
}
TweenDescr& Tween::rotateLocal(GameObject* object, glm::vec3 to, float time) {
    return rotation(object, to, kXYZ, true, time);
}
TweenDescr& Tween::rotateX(GameObject* object, float to, float time) {
    return rotation(object, glm::vec3(to, 0, 0), kX, false, time);
}
TweenDescr& Tween::rotateY(GameObject* object, float to, float time) {
    return rotation(object, glm::vec3(0, to, 0), kY, false, time);
}
TweenDescr& Tween::rotateZ(GameObject* object, float to, float time) {
    return rotation(object, glm::vec3(0, 0, to), kZ, false, time);
}

TweenDescr& Tween::rotateAround(GameObject* object, glm::vec3 axis, float degrees, float time) {
    TweenDescr& d = request(object, true, "rotate around");
    if (d.id() == 0) {
        return d;
    }
    d.property_ = TweenDescr::Property::RotateAround;
    // The turn is one number, the angle in x; its direction is kept apart in axis_.
    d.axes_ = kX;
    // Only the direction of `axis` counts, so (0, 2, 0) becomes (0, 1, 0). A vector of almost no
    // length cannot be normalised without dividing by zero, so the y axis stands in for it.
    d.axis_ = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(0, 1, 0);
    d.to_ = glm::vec4(degrees, 0.0f, 0.0f, 0.0f);
    return d.setTime(time);
}

TweenDescr& Tween::rotateAroundLocal(GameObject* object, glm::vec3 axis, float degrees, float time) {
    // Chaining needs no check: if the request was refused, setLocal acts on the sink.
    return rotateAround(object, axis, degrees, time).setLocal();
}

// Colour -------------------------------------------------------------------------------------------

TweenDescr& Tween::color(GameObject* object, glm::vec4 to, float time) {
    TweenDescr& d = request(object, true, "colour");
    if (d.id() == 0) {
        return d;
    }
    // As with rectangles, an object without a colour is reported but the tween is still created.
    if (!object->GetComponent<IColorTarget>()) {
        Log("tween")->warn("'{}' has nothing coloured to tween", object->name);
    }
    d.property_ = TweenDescr::Property::Color;
    // The fourth bit adds alpha to the three colour channels, which kXYZ would leave out.
    d.axes_ = 0b1111;
    d.to_ = to;
    return d.setTime(time);
}

TweenDescr& Tween::alpha(GameObject* object, float to, float time) {
    TweenDescr& d = request(object, true, "alpha");
    if (d.id() == 0) {
        return d;
    }
    if (!object->GetComponent<IColorTarget>()) {
        Log("tween")->warn("'{}' has nothing coloured to fade", object->name);
    }
    d.property_ = TweenDescr::Property::Alpha;
    d.axes_ = kX;
    // The goal travels in x, not in the vector's alpha slot, which is why the mask is kX.
    d.to_ = glm::vec4(to, 0.0f, 0.0f, 0.0f);
    return d.setTime(time);
}

// Fades from `from` to the alpha the object has at the time of the call. With a current alpha of
// 0.8, alphaFrom(object, 0, 1) runs from 0 to 0.8. An object without a colour target gets 1 as its
// goal.
TweenDescr& Tween::alphaFrom(GameObject* object, float from, float time) {
    float current = 1.0f;
    // The null test is needed here because the colour is read before alpha() hands the object to
    // request, which does its own check.
    if (object) {
        if (auto* c = object->GetComponent<IColorTarget>()) {
            current = c->tweenColor().a;
        }
    }
    return alpha(object, current, time).setFrom(from);
}

// Values and calls ---------------------------------------------------------------------------------

TweenDescr& Tween::value(GameObject* object, float from, float to, float time) {
    TweenDescr& d = request(object, false, "value");
    if (d.id() == 0) {
        return d;
    }
    d.property_ = TweenDescr::Property::ValueFloat;
    d.axes_ = kX;
    d.from_ = glm::vec4(from, 0.0f, 0.0f, 0.0f);
    d.to_ = glm::vec4(to, 0.0f, 0.0f, 0.0f);
    // A bare value has no property on an object to read a start from, so the start is given here
    // and marked as set.
    d.hasFrom_ = true;
    return d.setTime(time);
}

TweenDescr& Tween::value(GameObject* object, glm::vec3 from, glm::vec3 to, float time) {
    TweenDescr& d = request(object, false, "value");
    if (d.id() == 0) {
        return d;
    }
    d.property_ = TweenDescr::Property::ValueVec3;
    d.from_ = glm::vec4(from, 0.0f);
    d.to_ = glm::vec4(to, 0.0f);
    d.hasFrom_ = true;
    return d.setTime(time);
}

// A tween that animates nothing: its time is the delay, and `fn` is its completion callback. If
// the request is refused, `fn` is dropped without being called.
TweenDescr& Tween::delayedCall(GameObject* object, float time, std::function<void()> fn) {
    TweenDescr& d = request(object, false, "delayed call");
    if (d.id() == 0) {
        return d;
    }
    d.property_ = TweenDescr::Property::Call;
    return d.setTime(time).setOnComplete(std::move(fn));
}

TweenDescr& Tween::delayedCall(float time, std::function<void()> fn) {
    // No object is tied to this call, so the returned descriptor's id is what a caller keeps to
    // cancel it alone.
    return delayedCall(nullptr, time, std::move(fn));
}

// Control ------------------------------------------------------------------------------------------

void Tween::cancel(GameObject* object, bool callComplete) {
    if (TweenModule* m = module()) {
        m->Cancel(object, callComplete);
    }
}

void Tween::cancel(TweenId id, bool callComplete) {
    if (TweenModule* m = module()) {
        m->Cancel(id, callComplete);
    }
}

void Tween::cancelAll(bool callComplete) {
    if (TweenModule* m = module()) {
        m->CancelAll(callComplete);
    }
}

bool Tween::isTweening(GameObject* object) {
    TweenModule* m = module();
    // Without a module the answer is false, and the short circuit keeps the null pointer from
    // being used.
    return m && m->IsTweening(object);
}

bool Tween::isTweening(TweenId id) {
    TweenModule* m = module();
    return m && m->IsTweening(id);
}

void Tween::pause(GameObject* object) {
    if (TweenModule* m = module()) {
        m->Pause(object);
    }
}

void Tween::resume(GameObject* object) {
    if (TweenModule* m = module()) {
        m->Resume(object);
    }
}

// Null when no module is running, and whatever the module's lookup returns otherwise, so test the
// pointer before using it.
TweenDescr* Tween::descr(TweenId id) {
    TweenModule* m = module();
    return m ? m->Find(id) : nullptr;
}

} // namespace engine
