#pragma once

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace models {

/// A whole number drawn as seven-segment blocks, so a board needs no texture. Digits read left to
/// right along +X with +Y up for a reader looking along +Z (the world is left-handed), and the
/// blocks stand out from z = 0 towards that reader (-Z). `height` is one digit's height; the number
/// is centred on the origin. Negative numbers get a minus sign.
engine::MeshData DigitsMesh(int number, float height, glm::vec4 colour);

/// Width `DigitsMesh` gives `number` at `height`, for fitting it on a board.
float DigitsWidth(int number, float height);

} // namespace models
