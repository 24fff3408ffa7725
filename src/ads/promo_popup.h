#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/picture.h"
#include "engine/core/ref.h"

#include <memory>

namespace engine {
class GameObject;
class Image;
} // namespace engine

/// What the rating, share, exit and promotion popups share: each sits on its own canvas
/// (the object given as `canvas`, or the behaviour's own), starts hidden, and shows by switching
/// that canvas on. Their motion runs on unscaled time, since the exit popup freezes the game.
namespace promo_popup {

/// Switches `canvas` on or off.
void Show(engine::GameObject* canvas, bool shown);
bool Shown(const engine::GameObject* canvas);
/// Puts `panel` at its rest position and moves it in from local y = 1000 over 0.4 s, spring.
void SlideIn(engine::GameObject* panel);
/// Scales `object` up from zero width and height after `delay` over `time`, spring.
void ScaleIn(engine::GameObject* object, float delay, float time);
/// Gives `object`'s rectangle the picture's aspect ratio: its height follows its width when
/// `keepWidth`, else its width follows its height, and the whole shrinks (keeping its shape) where
/// it would not fit inside its parent. A missing or empty picture changes nothing.
void FitToPicture(engine::GameObject* object, const engine::WebImage* picture, bool keepWidth);
/// Draws `picture` on `image`, as it is (a white tint that keeps the image's alpha, so fades
/// still work), its rectangle fitted to the picture as FitToPicture does. A missing or empty
/// picture takes the old one away and leaves the image as it was built.
void ShowPicture(engine::Image* image, std::shared_ptr<const engine::WebImage> picture, bool keepWidth);

} // namespace promo_popup
