#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace models {

// Line-side furniture. Unless a generator says otherwise its origin is on the ground at its foot,
// it is centred on X, and its face looks along -Z: towards a train coming along +Z.

/// A platform block `length` along Z and `width` across X, top at `height`, with pale coping and a
/// yellow safety line along both long edges.
engine::MeshData Platform(float length, float width, float height,
                          glm::vec4 colour = glm::vec4(0.62f, 0.6f, 0.57f, 1.0f));

/// A waiting shelter about 4 m long along Z, open towards +X: posts, back wall, sloping roof, bench.
engine::MeshData Shelter(glm::vec4 colour = glm::vec4(0.25f, 0.4f, 0.3f, 1.0f));

/// A signal mast with its black head; the lamps are separate meshes at `SignalLampPositions`.
engine::MeshData SignalPost();
/// Lamp centres on the signal head, top to bottom: stop (red), caution (yellow), clear (green).
std::array<glm::vec3, 3> SignalLampPositions();
/// One lamp lens, a flat disc facing -Z.
engine::MeshData SignalLamp(float radius, glm::vec4 colour = glm::vec4(1.0f));

/// A round speed board on a post; the number goes on it with `DigitsMesh` under
/// `SpeedBoardDigitsTransform`, sized `kSpeedBoardDigitHeight`.
engine::MeshData SpeedBoard();
inline constexpr float kSpeedBoardDigitHeight = 0.36f;
/// Places a `DigitsMesh` on the board's face (towards -Z), readable from a train approaching along +Z.
glm::mat4 SpeedBoardDigitsTransform();
/// The board with its number in black.
engine::MeshData SpeedBoardWithLimit(int limit);

/// A level-crossing barrier arm, red and white, pivoting at the origin and reaching `length`
/// along +X with a short counterweight behind the pivot. Raise it by turning about Z.
engine::MeshData CrossingBarrierArm(float length);
/// The barrier's post with its motor housing, warning lamps and cross sign.
engine::MeshData CrossingPost();
/// Where a barrier arm's pivot sits on a `CrossingPost`.
glm::vec3 CrossingPostPivot();

/// A stretch of road `length` along X (the way a road crosses the line) and `width` along Z, top at
/// y = 0, with a dashed centre line and solid edge lines.
engine::MeshData RoadSurface(float length, float width);

/// The buffer stop at the end of a track: a braced frame with two buffers facing -Z at buffer height.
engine::MeshData BufferStop();

/// A station building about 16 m along Z with a pitched roof, facing +X (the platform side) with a
/// door, windows, a canopy and a name board.
engine::MeshData StationBuilding(glm::vec4 wall = glm::vec4(0.78f, 0.68f, 0.52f, 1.0f),
                                 glm::vec4 roof = glm::vec4(0.45f, 0.2f, 0.15f, 1.0f));

} // namespace models
