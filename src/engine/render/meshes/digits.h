#pragma once

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace engine::meshes {

/// A whole number drawn as seven-segment blocks, so a board needs no texture. Digits read left to
/// right along +X, up is +Y, and the face looks along +Z (turn it to face the reader). `height` is
/// one digit's height; the number is centred on the origin. Negative numbers get a minus sign.
MeshData DigitsMesh(int number, float height, glm::vec4 colour);

/// Width `DigitsMesh` gives `number` at `height`, for fitting it on a board.
float DigitsWidth(int number, float height);

} // namespace engine::meshes
