#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/tween/tween_descr.h"

namespace engine {

class GameObject;
class TweenModule;

/// The tweening requests the game makes. Each finds the TweenModule of the current engine;
/// without one (or without an object where one is needed) it logs and returns a detached
/// descriptor that animates nothing. Every request animates from the value the property has
/// when its delay is over, unless setFrom gave a start; the default curve is linear.
class Tween {
public:
    // Position. move/moveX.. act in world space, moveLocal/moveLocalX.. relative to the parent;
    // setLocal/setWorld switch afterwards. One-axis moves leave the other axes free, so a moveX
    // and a moveY can run on one object together.
    static TweenDescr& move(GameObject* object, glm::vec3 to, float time);
    static TweenDescr& moveLocal(GameObject* object, glm::vec3 to, float time);
    static TweenDescr& moveX(GameObject* object, float to, float time);
    static TweenDescr& moveY(GameObject* object, float to, float time);
    static TweenDescr& moveZ(GameObject* object, float to, float time);
    static TweenDescr& moveLocalX(GameObject* object, float to, float time);
    static TweenDescr& moveLocalY(GameObject* object, float to, float time);
    static TweenDescr& moveLocalZ(GameObject* object, float to, float time);
    /// Along a smooth curve through every point, at constant speed for a linear curve; world
    /// space unless setLocal. setOrientToPath turns the object along the curve.
    static TweenDescr& movePath(GameObject* object, const std::vector<glm::vec3>& points, float time);
    /// Along a curve whose first and last points are guides only: the object runs from
    /// points[1] to points[n - 2]. Needs four points.
    static TweenDescr& moveSpline(GameObject* object, const std::vector<glm::vec3>& points, float time);
    /// The anchored position of the object's interface rectangle (IRectTarget).
    static TweenDescr& moveRect(GameObject* object, glm::vec2 to, float time);
    static TweenDescr& moveRectX(GameObject* object, float to, float time);
    static TweenDescr& moveRectY(GameObject* object, float to, float time);

    // Local scale.
    static TweenDescr& scale(GameObject* object, glm::vec3 to, float time);
    static TweenDescr& scaleX(GameObject* object, float to, float time);
    static TweenDescr& scaleY(GameObject* object, float to, float time);
    static TweenDescr& scaleZ(GameObject* object, float to, float time);
    /// To the scale at the start plus `delta`.
    static TweenDescr& scaleAdd(GameObject* object, glm::vec3 delta, float time);

    // Rotation as Euler angles in degrees, each axis the short way round. rotate/rotateX.. act
    // on world angles, rotateLocal on angles relative to the parent (or call setLocal).
    static TweenDescr& rotate(GameObject* object, glm::vec3 toDegrees, float time);
    static TweenDescr& rotateLocal(GameObject* object, glm::vec3 toDegrees, float time);
    static TweenDescr& rotateX(GameObject* object, float toDegrees, float time);
    static TweenDescr& rotateY(GameObject* object, float toDegrees, float time);
    static TweenDescr& rotateZ(GameObject* object, float toDegrees, float time);
    /// Turns by `degrees` about a world axis (any amount, also beyond 180).
    static TweenDescr& rotateAround(GameObject* object, glm::vec3 axis, float degrees, float time);
    /// Turns by `degrees` about an axis of the object's own.
    static TweenDescr& rotateAroundLocal(GameObject* object, glm::vec3 axis, float degrees, float time);

    // Colour of every IColorTarget on the object (images, texts).
    static TweenDescr& color(GameObject* object, glm::vec4 to, float time);
    /// Fades the alpha to `to`, keeping each target's own colour.
    static TweenDescr& alpha(GameObject* object, float to, float time);
    /// Sets the alpha to `from` at once and fades back to the alpha the object had.
    static TweenDescr& alphaFrom(GameObject* object, float from, float time);

    // Values handed to the update handler; `object` (may be nullptr) owns the tween, so it dies
    // with the object.
    static TweenDescr& value(GameObject* object, float from, float to, float time);
    static TweenDescr& value(GameObject* object, glm::vec3 from, glm::vec3 to, float time);
    /// Calls `fn` after `time` seconds; with a loop setting, once per pass.
    static TweenDescr& delayedCall(GameObject* object, float time, std::function<void()> fn);
    static TweenDescr& delayedCall(float time, std::function<void()> fn);

    /// Stops every tween of the object, leaving its values where they are; with `callComplete`
    /// their completion handlers run now.
    static void cancel(GameObject* object, bool callComplete = false);
    static void cancel(TweenId id, bool callComplete = false);
    static void cancelAll(bool callComplete = false);
    static bool isTweening(GameObject* object);
    static bool isTweening(TweenId id);
    static void pause(GameObject* object);
    static void resume(GameObject* object);
    /// The running tween with this id, or nullptr once it is over.
    static TweenDescr* descr(TweenId id);

private:
    static TweenModule* module();
    static TweenDescr& detached();
    static TweenDescr& request(GameObject* object, bool objectRequired, const char* what);
    /// A tween of one of the transform's properties on the chosen axes.
    static TweenDescr& transformRequest(GameObject* object, const char* what, TweenDescr::Property property,
                                        glm::vec3 to, unsigned axes, bool local, float time);
    static TweenDescr& position(GameObject* object, glm::vec3 to, unsigned axes, bool local, float time);
    static TweenDescr& scaleAxes(GameObject* object, glm::vec3 to, unsigned axes, float time);
    static TweenDescr& rotation(GameObject* object, glm::vec3 to, unsigned axes, bool local, float time);
    static TweenDescr& path(GameObject* object, const std::vector<glm::vec3>& points, bool guides,
                            float time);
};

} // namespace engine
