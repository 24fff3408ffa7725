#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace models {

/// Sizes of the tunnel bore, relative to rail top on the centreline. Portal and tube share them so
/// the tube fits the portal's opening exactly.
struct TunnelSize {
    static constexpr float kHalfWidth = 3.4f;
    /// Height where the vertical walls turn into the half-round roof.
    static constexpr float kSpringHeight = 3.6f;
    static constexpr float kFloor = -0.75f;
    static constexpr float kCrown = kSpringHeight + kHalfWidth;
};

/// The bore's outline from the bottom of the left wall, over the roof, to the bottom of the right
/// wall: clockwise, so swept surfaces face into the tunnel.
std::vector<glm::vec2> TunnelOutline(int roofSegments = 12);

/// The stone face at a tunnel mouth, looking along -Z at z = 0 and 1.2 m deep along +Z, with the
/// bore's opening centred on x = 0. Its origin is at rail level.
engine::MeshData TunnelPortal(glm::vec4 colour = glm::vec4(0.5f, 0.47f, 0.43f, 1.0f));

/// The inside of a tunnel along `centreline`: walls and roof facing inwards, and the floor.
engine::MeshData TunnelTube(const std::vector<glm::vec3>& centreline,
                            glm::vec4 colour = glm::vec4(0.35f, 0.33f, 0.31f, 1.0f));

/// A bridge deck under the track along `centreline` (the ballast sits on it), with parapets and a
/// pier every `pierSpacing` metres reaching `pierHeight` below the deck.
engine::MeshData BridgeDeck(const std::vector<glm::vec3>& centreline, float pierSpacing = 24.0f,
                            float pierHeight = 8.0f, glm::vec4 colour = glm::vec4(0.62f, 0.6f, 0.56f, 1.0f));

/// Height of the deck's underside below rail top; piers hang from here.
inline constexpr float kBridgeDeckUnderside = -1.6f;

} // namespace models
