#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/path_spline.h"

namespace engine {

class GameObject;
class Tween;
class TweenModule;

using TweenId = std::uint64_t;

/// How a tween carries on after reaching its end.
///  - None: plays once.
///  - Loop and Clamp (the same thing under the name some content uses): jumps back to the start
///    value and plays again.
///  - PingPong: plays forward, then backward. Its count is in full cycles: a count of 1 goes
///    there and back once and ends on the start value.
/// A count below 0 repeats until the tween is cancelled; such a tween never completes.
enum class LoopType { None, Loop, Clamp, PingPong };

/// Reads a loop mode by its content name ("once"/"none", "loop"/"clamp", "pingPong").
std::optional<LoopType> ParseLoopType(std::string_view name);

/// One running tween. Requests (Tween::move and friends) return it for chained settings:
///     Tween::moveLocalX(door, 1.2f, 0.8f).setEase(EaseType::OutBack).setDelay(0.2f);
/// The reference stays valid until the tween has finished or was cancelled and the tween module
/// has run its next update; keep id() to reach the tween later (Tween::descr, Tween::cancel).
class TweenDescr {
public:
    /// A detached descriptor: every setting is accepted and nothing is animated.
    TweenDescr() = default;

    TweenId id() const { return id_; }
    GameObject* gameObject() const { return owner_.get(); }
    const std::string& name() const { return name_; }
    float time() const { return time_; }
    float delay() const { return delay_; }
    EaseType ease() const { return ease_; }
    LoopType loopType() const { return loopType_; }
    int loopCount() const { return loopCount_; }
    bool ignoreTimeScale() const { return ignoreTimeScale_; }
    bool isLocal() const { return local_; }
    bool isPaused() const { return paused_; }
    /// Finished or cancelled: it will not change anything any more.
    bool isDone() const { return finished_ || cancelled_; }

    TweenDescr& setEase(EaseType ease);
    TweenDescr& setTime(float seconds);
    /// Waits this long (on the tween's own clock) before starting; the start value is read
    /// when the wait is over, unless setFrom gave one.
    TweenDescr& setDelay(float seconds);
    TweenDescr& setLoopType(LoopType type);
    /// Number of passes (cycles for ping-pong); below 0 means without end, 0 counts as 1.
    /// Turns a one-shot tween into a restarting loop.
    TweenDescr& setLoopCount(int count);
    TweenDescr& setLoopPingPong(int cycles = -1);
    TweenDescr& setLoopClamp(int passes = -1);
    TweenDescr& setLoopOnce();
    /// Same as setLoopCount: the tween plays `passes` times in all.
    TweenDescr& setRepeat(int passes);
    /// Runs on unscaled frame time, so it keeps moving while the game is frozen (time scale 0).
    TweenDescr& setIgnoreTimeScale(bool ignore = true);
    /// Called after each step with the current value: the number for one-axis, alpha and
    /// number tweens, the eased progress for tweens of several components.
    TweenDescr& setOnUpdate(std::function<void(float)> handler);
    /// Called after each step with the current vector (position, scale, angles, path point).
    TweenDescr& setOnUpdate(std::function<void(glm::vec3)> handler);
    /// Called once, after the final value was applied. Not called for cancelled tweens
    /// (unless the cancel asks for it) nor for endless loops.
    TweenDescr& setOnComplete(std::function<void()> handler);
    /// Puts the property at this value at once and animates from it back to the requested end.
    /// The float form sets the one animated axis (or alpha, or the number).
    TweenDescr& setFrom(float value);
    TweenDescr& setFrom(glm::vec2 value);
    TweenDescr& setFrom(glm::vec3 value);
    TweenDescr& setFrom(glm::vec4 value);
    /// Positions and rotations relative to the parent.
    TweenDescr& setLocal();
    TweenDescr& setWorld();
    /// Turns the object to face along its movement (paths and whole-position moves).
    TweenDescr& setOrientToPath(bool orient = true);
    /// How far ahead, in seconds of the tween, the object looks when oriented to a path.
    TweenDescr& setLookAhead(float seconds);
    TweenDescr& setName(std::string name);
    TweenDescr& pause();
    TweenDescr& resume();

private:
    friend class Tween;
    friend class TweenModule;

    enum class Property {
        None,
        Position,
        Scale,
        ScaleAdd,
        Rotation,
        RotateAround,
        Color,
        Alpha,
        RectPosition,
        ValueFloat,
        ValueVec3,
        Path,
        Call,
    };

    /// Advances by `dt` seconds of the tween's own clock; may call the handlers.
    void Advance(float dt);
    void Begin();
    void Apply(float eased);
    /// Writes a raw value of the property to the target.
    void Write(const glm::vec4& value);
    glm::vec4 ReadCurrent() const;
    void Orient(const glm::vec3& position, const glm::vec3& ahead);
    void NotifyUpdate(const glm::vec4& value, float eased);
    void CallComplete();
    bool ownerGone() const;
    int singleAxis() const;

    TweenId id_ = 0;
    Property property_ = Property::None;
    Ref<GameObject> owner_;
    bool hasOwner_ = false;
    std::string name_;

    float time_ = 0.0f;
    float delay_ = 0.0f;
    EaseType ease_ = EaseType::Linear;
    LoopType loopType_ = LoopType::None;
    int loopCount_ = 1;
    bool ignoreTimeScale_ = false;
    bool local_ = false;
    bool orientToPath_ = false;
    float lookAhead_ = 0.05f;
    bool paused_ = false;

    unsigned axes_ = 0b111; // which components of from/to the tween owns
    glm::vec4 from_{0.0f};
    glm::vec4 to_{0.0f};
    bool hasFrom_ = false;
    glm::vec3 axis_{0.0f, 1.0f, 0.0f}; // rotate-around axis
    glm::quat startRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    PathSpline path_;

    std::function<void(float)> onUpdateFloat_;
    std::function<void(glm::vec3)> onUpdateVec3_;
    std::function<void()> onComplete_;

    double clock_ = 0.0;      // seconds since the request, delay included
    long long callsMade_ = 0; // for repeating delayed calls
    bool started_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
};

} // namespace engine
