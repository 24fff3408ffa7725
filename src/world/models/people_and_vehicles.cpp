/*
 * Builds simple meshes of a standing person and three road vehicles from boxes, cylinders, prisms
 * and a sphere. The builders start from an empty mesh, add parts at fixed offsets in metres and
 * return it, so calls share nothing but the colour constants. The vehicles get lamps and tyres
 * from two helpers, whose half-width and end positions must agree with the body they are added to.
 */
#include "world/models/people_and_vehicles.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/meshes/parts.h"
#include "engine/render/meshes/primitives.h"

namespace models {

using engine::MeshData;
using namespace engine::meshes;

namespace {

const glm::vec4 kSkin{0.87f, 0.7f, 0.55f, 1.0f};
const glm::vec4 kHair{0.22f, 0.15f, 0.1f, 1.0f};
const glm::vec4 kShoe{0.1f, 0.1f, 0.1f, 1.0f};
const glm::vec4 kTyre{0.08f, 0.08f, 0.08f, 1.0f};
const glm::vec4 kVehicleGlass{0.15f, 0.22f, 0.3f, 1.0f};
const glm::vec4 kHeadlamp{1.0f, 0.97f, 0.85f, 1.0f};
const glm::vec4 kTailLamp{0.8f, 0.05f, 0.05f, 1.0f};
// Distance by which glass, lamps and panels stand off the body. At zero they would share a plane
// with it and flicker in the depth test.
constexpr float kVehicleProud = 0.01f;

// Adds a pair of tyres for each Z in `axles`. The centre is at y = `radius`, so a tyre of any size
// just touches the ground at y = 0; `halfTrack` runs to the middle of the tyre's width.
void Wheels(MeshData& mesh, float halfTrack, float radius, float width, std::initializer_list<float> axles) {
    for (float z : axles) {
        for (float side : {-1.0f, 1.0f}) {
            AddAt(mesh, Cylinder(radius, width, 12, Axis::X, kTyre), {side * halfTrack, radius, z});
        }
    }
}

void Lamps(MeshData& mesh, float halfWidth, float y, float front, float back) {
    // Lamp centres are 0.25 in from the sides and lamps are 0.3 wide: with the car's half-width of
    // 0.88, the one on +X covers x = 0.48 to 0.78.
    for (float x : {-halfWidth + 0.25f, halfWidth - 0.25f}) {
        AddBox(mesh, {x - 0.15f, y - 0.08f, front}, {x + 0.15f, y + 0.08f, front + kVehicleProud}, kHeadlamp);
        AddBox(mesh, {x - 0.15f, y - 0.08f, back - kVehicleProud}, {x + 0.15f, y + 0.08f, back}, kTailLamp);
    }
}

} // namespace

MeshData Passenger(glm::vec4 shirt, glm::vec4 trousers) {
    MeshData mesh;
    for (float x : {-0.1f, 0.1f}) {
        AddBox(mesh, {x - 0.075f, 0.0f, -0.06f}, {x + 0.075f, 0.07f, 0.14f}, kShoe);
        AddBox(mesh, {x - 0.07f, 0.07f, -0.07f}, {x + 0.07f, 0.88f, 0.07f}, trousers);
    }
    AddBox(mesh, {-0.19f, 0.86f, -0.09f}, {0.19f, 0.98f, 0.09f}, trousers); // hips
    AddRoundedBox(mesh, {-0.21f, 0.98f, -0.11f}, {0.21f, 1.5f, 0.11f}, 0.04f, shirt);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * 0.27f;
        AddRoundedBox(mesh, {x - 0.055f, 0.9f, -0.055f}, {x + 0.055f, 1.48f, 0.055f}, 0.02f, shirt);
        AddBox(mesh, {x - 0.045f, 0.8f, -0.045f}, {x + 0.045f, 0.9f, 0.045f}, kSkin); // hands
    }
    AddAt(mesh, Cylinder(0.05f, 0.08f, 8, Axis::Y, kSkin), {0.0f, 1.54f, 0.0f});
    AddAt(mesh, Sphere(0.11f, 5, 8, kSkin), {0.0f, 1.64f, 0.0f});
    AddBox(mesh, {-0.11f, 1.68f, -0.11f}, {0.11f, 1.76f, 0.07f}, kHair);
    return mesh;
}

MeshData Car(glm::vec4 colour) {
    MeshData mesh;
    const float hw = 0.88f;
    AddRoundedBox(mesh, {-hw, 0.3f, -2.15f}, {hw, 0.95f, 2.15f}, 0.12f, colour);
    // Glazed cabin: its side outline (along Z, up Y) swept across the car, slopes front and back
    // making the windscreen and rear window, under a roof in the body colour.
    const glm::mat4 acrossX = glm::rotate(glm::mat4(1.0f), -glm::half_pi<float>(), glm::vec3(0, 1, 0));
    // The rotation takes the outline's x to the car's Z, so (1.0, 0.95) is the foot of the
    // windscreen and (0.3, 1.45) its top.
    mesh.Append(Prism({{-1.5f, 0.95f}, {1.0f, 0.95f}, {0.3f, 1.45f}, {-1.15f, 1.45f}}, 2.0f * hw - 0.2f,
                      kVehicleGlass),
                acrossX);
    mesh.Append(
        Prism({{-1.2f, 1.45f}, {0.35f, 1.45f}, {0.3f, 1.5f}, {-1.15f, 1.5f}}, 2.0f * hw - 0.16f, colour),
        acrossX);
    Lamps(mesh, hw, 0.75f, 2.15f, -2.15f);
    Wheels(mesh, hw - 0.12f, 0.32f, 0.22f, {-1.35f, 1.35f});
    return mesh;
}

MeshData Bus(glm::vec4 colour) {
    MeshData mesh;
    const float hw = 1.25f;
    const float hl = 5.5f;
    AddRoundedBox(mesh, {-hw, 0.35f, -hl}, {hw, 3.1f, hl}, 0.15f, colour);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * hw;
        // On the -X side the offset makes x smaller, so min and max keep the first corner below
        // the second on both sides.
        AddBox(mesh, {std::min(x, x + side * kVehicleProud), 1.4f, -hl + 0.6f},
               {std::max(x, x + side * kVehicleProud), 2.6f, hl - 1.6f}, kVehicleGlass);
    }
    AddBox(mesh, {-hw + 0.15f, 1.2f, hl}, {hw - 0.15f, 2.7f, hl + kVehicleProud}, kVehicleGlass);
    // Facing +Z with Y up, +X is the bus's left. The door spans z = 4.0 to 5.1, clear of the front
    // tyre, which ends at 3.6.
    AddBox(mesh, {hw, 0.4f, hl - 1.5f}, {hw + 2.0f * kVehicleProud, 2.6f, hl - 0.4f},
           Shade(kVehicleGlass, 0.7f));                                            // door
    AddBox(mesh, {-0.8f, 2.75f, hl}, {0.8f, 3.0f, hl + kVehicleProud}, kHeadlamp); // route sign
    Lamps(mesh, hw, 0.7f, hl, -hl);
    Wheels(mesh, hw - 0.15f, 0.5f, 0.3f, {-hl + 2.6f, hl - 2.4f});
    return mesh;
}

MeshData Truck(glm::vec4 colour) {
    MeshData mesh;
    const float hw = 1.25f;
    AddBox(mesh, {-0.5f, 0.5f, -4.4f}, {0.5f, 0.9f, 4.4f}, Shade(colour, 0.3f)); // chassis
    AddRoundedBox(mesh, {-hw, 0.7f, 2.3f}, {hw, 3.0f, 4.5f}, 0.18f, colour);
    AddBox(mesh, {-hw + 0.15f, 1.9f, 4.5f}, {hw - 0.15f, 2.7f, 4.5f + kVehicleProud}, kVehicleGlass);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * hw;
        AddBox(mesh, {std::min(x, x + side * kVehicleProud), 1.9f, 3.4f},
               {std::max(x, x + side * kVehicleProud), 2.7f, 4.2f}, kVehicleGlass);
    }
    AddBox(mesh, {-hw, 0.95f, -4.5f}, {hw, 3.6f, 2.1f}, glm::vec4(0.92f, 0.92f, 0.9f, 1.0f)); // box body
    AddBox(mesh, {-hw - kVehicleProud, 2.0f, -3.5f}, {-hw, 2.8f, 1.0f}, colour);              // livery panel
    AddBox(mesh, {hw, 2.0f, -3.5f}, {hw + kVehicleProud, 2.8f, 1.0f}, colour);
    Lamps(mesh, hw, 1.0f, 4.5f, -4.5f);
    // The two rear axles are 1.1 apart and the tyre radius is 0.5, which leaves 0.1 between the
    // tyres.
    Wheels(mesh, hw - 0.2f, 0.5f, 0.35f, {-3.4f, -2.3f, 3.3f});
    return mesh;
}

} // namespace models
