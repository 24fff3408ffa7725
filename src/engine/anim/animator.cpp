/*
 * Picks a motion from boolean parameters and poses the object's direct children with it. Each
 * Update first refreshes the captured rest poses if the child list changed, then advances a shared
 * phase and writes every live child's pose as rest plus an offset and turn. Because poses start
 * from rest and not from the previous frame, nothing accumulates. The chosen state is cached until
 * a parameter or state changes.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;

glm::quat AboutX(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}
glm::quat AboutY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

/// Cycles per second of each motion at speed 1.
float Rate(Motion m) {
    switch (m) {
    case Motion::Walk:
        return 1.8f;
    case Motion::Run:
        return 3.0f;
    case Motion::Talk:
        return 0.7f;
    default:
        return 0.25f; // a slow breath for the still poses
    }
}

} // namespace

void Animator::AddState(const std::string& parameter, Motion motion) {
    states_.push_back({parameter, motion});
    // The push may have reallocated states_, which would leave the cached pointer dangling.
    current_ = nullptr;
}

void Animator::SetDefaultState(const std::string& name, Motion motion) {
    default_ = {name, motion};
    current_ = nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
    parameters_[name] = value;
    current_ = nullptr;
    // Called after the store, so a listener that reads the parameter back gets the new value.
    if (onParameterSet) {
        onParameterSet(name, value);
    }
}

bool Animator::GetBool(const std::string& name) const {
    auto it = parameters_.find(name);
    return it != parameters_.end() && it->second;
}

const Animator::State& Animator::Current() const {
    // Every character asks this each frame, parameters change only now and then.
    if (!current_) {
        current_ = &default_;
        for (const State& s : states_) {
            if (GetBool(s.parameter)) {
                current_ = &s;
                break;
            }
        }
    }
    return *current_;
}

const std::string& Animator::state() const {
    return Current().parameter;
}

Motion Animator::motion() const {
    return Current().motion;
}

// Rebuilds the rest poses only when the children differ in number, identity or order; otherwise
// their current, animated transforms must not be taken as rest.
void Animator::CaptureRest() {
    const auto& children = transform().children();
    bool same = children.size() == rest_.size();
    for (size_t i = 0; same && i < children.size(); ++i) {
        same = rest_[i].object.get() == &children[i]->gameObject();
    }
    if (same) {
        return;
    }
    // Children that stay must return to rest first, or the running motion's offset would be
    // captured into their new rest pose.
    Restore();
    rest_.clear();
    for (Transform* child : children) {
        rest_.push_back({&child->gameObject(), child->localPosition, child->localRotation});
    }
}

void Animator::Restore() {
    for (const RestPose& r : rest_) {
        // A child moved elsewhere since is no longer ours to pose.
        if (r.object && r.object->transform().parent() == &transform()) {
            r.object->transform().localPosition = r.position;
            r.object->transform().localRotation = r.rotation;
        }
    }
}

void Animator::Update() {
    CaptureRest();
    const Motion m = motion();
    // The phase counts cycles, not radians: walking at speed 1 with a 1/60 s frame adds 1.8/60 =
    // 0.03, so a cycle takes about 33 frames.
    phase_ = std::fmod(phase_ + Time::deltaTime() * speed * Rate(m), 1.0f);
    const float wave = std::sin(phase_ * kTwoPi);
    for (size_t i = 0; i < rest_.size(); ++i) {
        GameObject* o = rest_[i].object.get();
        if (!o) {
            continue;
        }
        // Neighbouring children swing in opposite phase, like a pair of legs.
        const float side = (i % 2 == 0) ? 1.0f : -1.0f;
        glm::vec3 offset(0.0f);
        glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);
        switch (m) {
        case Motion::Walk:
            // The absolute value lifts the child twice per cycle, once for each half swing, and
            // never below rest.
            offset.y = 0.05f * std::fabs(wave);
            turn = AboutX(10.0f * side * wave);
            break;
        case Motion::Run:
            offset.y = 0.12f * std::fabs(wave);
            // A steady 12 degree turn plus the swing, so the angle runs from -10 to 34 degrees.
            turn = AboutX(12.0f) * AboutX(22.0f * side * wave);
            break;
        case Motion::Sit:
            offset.y = -0.45f;
            turn = AboutX(-8.0f);
            break;
        case Motion::Talk:
            turn = AboutY(9.0f * wave) * AboutX(3.0f * std::fabs(wave));
            break;
        case Motion::Lie:
            offset.y = -0.8f;
            turn = AboutX(-90.0f);
            break;
        case Motion::Still:
            offset.y = 0.01f * wave;
            break;
        }
        o->transform().localPosition = rest_[i].position + offset;
        // Multiplying on the right applies the turn about the child's own rest axes.
        o->transform().localRotation = rest_[i].rotation * turn;
    }
}

void Animator::OnDisable() {
    Restore();
}

} // namespace engine
