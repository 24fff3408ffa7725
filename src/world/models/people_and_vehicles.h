#pragma once

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace models {

// People and road vehicles stand on y = 0, centred on X, facing +Z.

/// A simple standing person about 1.75 m tall: legs, torso, arms and head.
engine::MeshData Passenger(glm::vec4 shirt, glm::vec4 trousers);

/// A saloon car about 4.3 m long with glazed cabin, lights and wheels.
engine::MeshData Car(glm::vec4 colour);
/// A single-deck bus about 11 m long.
engine::MeshData Bus(glm::vec4 colour);
/// A lorry about 9 m long: cab in `colour`, box body in white.
engine::MeshData Truck(glm::vec4 colour);

} // namespace models
