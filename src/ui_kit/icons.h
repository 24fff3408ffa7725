#pragma once

#include <span>
#include <string_view>

#include "engine/render/render_types.h"

namespace engine {
class RenderModule;
}

/// One of the game's UI icons and the sprite name the interface asks for it by.
struct GameIcon {
    std::string_view sprite;
    engine::IconDrawing drawing;
};

/// Every icon of the game's interface, always in the same order: camera, pause, light, horn,
/// brake, reverse, sound_on, sound_off, star, coin, arrow_left, arrow_right.
std::span<const GameIcon> GameIcons();

/// Gives every sprite name in GameIcons its drawing, so images showing it are drawn as the icon.
void RegisterGameIcons(engine::RenderModule& render);
