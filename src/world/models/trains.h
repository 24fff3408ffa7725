#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace models {

/// The seven looks a train can have; each has its own silhouette.
enum class TrainKind { Diesel, Electric, Steam, HighSpeed, Freight, Metro, Classic };
inline constexpr int kTrainKindCount = 7;

/// Colours and shape of one train. Models are built at rail level (y = 0 is the rail top),
/// centred on X, from z = -length/2 to +length/2, with the front at +Z.
struct TrainLook {
    TrainKind kind = TrainKind::Diesel;
    glm::vec4 body{0.75f, 0.2f, 0.15f, 1.0f};
    glm::vec4 stripe{0.95f, 0.85f, 0.2f, 1.0f};
    glm::vec4 roof{0.3f, 0.3f, 0.32f, 1.0f};
    glm::vec4 window{0.12f, 0.16f, 0.22f, 1.0f};
    /// Clamped to [kMinTrainLength, kMaxTrainLength] by every generator.
    float length = 20.0f;
};

inline constexpr float kMinTrainLength = 12.0f;
inline constexpr float kMaxTrainLength = 30.0f;
/// Half the body width: door leaves and side details sit just outside it.
inline constexpr float kTrainHalfWidth = 1.45f;

/// Where one wheel goes: its centre (the axle line is X) and size, ready for `Wheel`.
struct WheelSlot {
    glm::vec3 centre{0.0f};
    float radius = 0.46f;
    float width = 0.14f;
};

/// A doorway on a body side. `position` is the bottom centre of the closed doorway just outside the
/// body; `side` is -1 (left, -X) or +1. A doorway has one leaf, or two that part along Z.
struct DoorSlot {
    glm::vec3 position{0.0f};
    float width = 1.2f;
    float height = 2.0f;
    float side = 1.0f;
    int leaves = 2;
};

/// The driver's place in a locomotive's cab and the readouts on the desk before it.
struct CabSlots {
    /// The driver's eye: the driver view looks ahead from here through the windscreen.
    glm::vec3 eye{0.0f};
    /// Centre of the speed readout's face; `DigitsMesh` digits of `digitHeight` stand out from it.
    glm::vec3 speed{0.0f};
    float digitHeight = 0.06f;
    /// Left end of the power bar, which grows along +X up to `powerLength` at full throttle.
    glm::vec3 power{0.0f};
    float powerLength = 0.2f;
    float powerHeight = 0.03f;
};

/// The places where separate meshes (wheels, door leaves, head light) attach to a body.
struct TrainLayout {
    std::vector<WheelSlot> wheels;
    std::vector<DoorSlot> doors;
    glm::vec3 headlight{0.0f};
    float length = 20.0f;
    /// Set for locomotives only.
    CabSlots cab;
};

TrainLayout LocomotiveLayout(const TrainLook& look);
TrainLayout CarriageLayout(const TrainLook& look);

/// The locomotive (or driving car) body with cab, windows, bogie frames and roof gear; no wheels
/// and no door leaves, which move and are drawn separately at the layout's slots.
engine::MeshData Locomotive(const TrainLook& look);
/// The inside of the locomotive's cab as the driver sees it: walls round the windscreen, its
/// frame and the desk. Every wall faces inwards only, so from outside the body hides it and from
/// inside nothing of the outer shell is drawn over the driver's view.
engine::MeshData CabInterior(const TrainLook& look);
/// The cab's windscreen pane, to be drawn with a see-through material.
engine::MeshData Windscreen(const TrainLook& look);
/// A carriage or wagon of the same look.
engine::MeshData Carriage(const TrainLook& look);

/// A wheel on the X axis, centred on the origin, with spokes on both faces in `markColour` so its
/// turning shows.
engine::MeshData Wheel(float radius, float width, glm::vec4 colour = glm::vec4(0.18f, 0.18f, 0.2f, 1.0f),
                       glm::vec4 markColour = glm::vec4(0.75f, 0.72f, 0.65f, 1.0f));
/// The same wheel as seen from afar, where its spokes and flange are under a pixel or two: a plain
/// drum between the tread's and the flange's radius, an eighth of the triangles.
engine::MeshData FarWheel(float radius, float width, glm::vec4 colour = glm::vec4(0.18f, 0.18f, 0.2f, 1.0f));
/// How far from the camera a wheel is drawn in full; beyond it, as its FarWheel.
inline constexpr float kWheelDetailDistance = 40.0f;

/// One door leaf: `width` along Z, `height` along Y, 4 cm thick across X, origin at its bottom
/// centre. A window pane sits in its upper half on both faces.
engine::MeshData DoorLeaf(float width, float height, glm::vec4 colour,
                          glm::vec4 windowColour = glm::vec4(0.12f, 0.16f, 0.22f, 1.0f));

} // namespace models
