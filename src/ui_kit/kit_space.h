#pragma once

#include <glm/glm.hpp>

#include "engine/tween/ease.h"
#include "engine/tween/tween_descr.h"

namespace engine {
class GameObject;
}

/// Where the kit's components read and write positions and alphas.
///
/// Interface elements live in the canvas's reference space, which the kit treats as the world of
/// an unscaled screen overlay: one world unit is one reference unit, x to the right, y up, and an
/// element's world position is its pivot with every scale on the way left out. Leaving the scales
/// out matters: a popup panel that is popping in must not throw its children's targets off.
/// Any other object uses its transform's world position.
namespace kit {

/// The element's world position (see above).
glm::vec3 WorldPosition(const engine::GameObject& object);
/// Puts the element at a world x or y at once.
void SetWorldX(engine::GameObject& object, float x);
void SetWorldY(engine::GameObject& object, float y);

/// Pushes an entering element `shift` units off its resting place, to the left or right on x
/// and up or down on y, and returns its resting coordinate on the axis last pushed (y before x);
/// with neither axis it stays put and `rest` comes back.
float PushOffRest(engine::GameObject& object, bool xDir, bool yDir, bool left, bool up, float shift,
                  float rest);

/// Move-to requests on one world axis; for an interface element the rectangle moves.
engine::TweenDescr& MoveWorldX(engine::GameObject& object, float to, float time);
engine::TweenDescr& MoveWorldY(engine::GameObject& object, float to, float time);
/// Move-to on the whole world position (x and y for an interface element).
engine::TweenDescr& MoveWorld(engine::GameObject& object, glm::vec3 to, float time);

/// The alpha of the element's text (texts) or image; 1 when it has neither.
float Alpha(const engine::GameObject& object, bool isText);
/// Keeps the colour and sets its alpha; an element without one is left alone.
void SetAlpha(engine::GameObject& object, bool isText, float alpha);

/// Popups opened while the game is frozen must still play their entry, so a request made at
/// time scale 0 runs on unscaled time; one made while the game runs stays on game time and halts
/// with it.
bool FrozenNow();

/// The curve the tweening library uses where a request names none.
inline constexpr engine::EaseType kDefaultEase = engine::EaseType::OutExpo;
/// The duration the tweening library uses where a request names none.
inline constexpr float kDefaultTime = 0.5f;

} // namespace kit
