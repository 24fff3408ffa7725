/*
 * Procedural meshes for line-side objects, put together from coloured boxes, cylinders, prisms and
 * beams. Each mesh builder fills a local MeshData and returns it by value, and the only shared
 * state is constants, so the functions can be called in any order. Parts that are placed or moved
 * separately are tied to their carrier by small helper functions: lamp lenses by
 * SignalLampPositions, digits by SpeedBoardDigitsTransform, the barrier arm by CrossingPostPivot.
 * Change an offset on the carrier and its helper must still agree, or the separate part floats or
 * sinks in.
 */
#include "world/models/lineside.h"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/meshes/parts.h"
#include "engine/render/meshes/primitives.h"
#include "world/models/digits.h"
#include "world/models/track.h"

namespace models {

using engine::MeshData;
using namespace engine::meshes;

namespace {

const glm::vec4 kWhite{0.95f, 0.95f, 0.95f, 1.0f};
const glm::vec4 kRed{0.85f, 0.1f, 0.08f, 1.0f};
const glm::vec4 kBlack{0.08f, 0.08f, 0.08f, 1.0f};
const glm::vec4 kYellow{0.95f, 0.8f, 0.1f, 1.0f};
const glm::vec4 kGreyMetal{0.5f, 0.52f, 0.55f, 1.0f};
const glm::vec4 kBuildingGlass{0.35f, 0.5f, 0.6f, 1.0f};
// How far doors and windows stand out from the wall. At zero their faces would lie in the wall's
// own plane and flicker against it.
constexpr float kLinesideProud = 0.01f;

// SignalPost and SignalLampPositions both derive the head's bottom edge from this, as mast height
// minus 0.1, so that expression has to stay the same in both.
constexpr float kSignalMastHeight = 4.2f;
constexpr float kSignalHeadHeight = 1.3f;
constexpr float kSignalHeadFront = -0.1f; // z of the head's face
constexpr float kBoardCentreY = 2.6f;
// Front plane of the white disc, and also the plane the digits stand on.
constexpr float kBoardFront = -0.06f;

} // namespace

// Needs a width above 1.4: each yellow line reaches 0.7 in from its edge, so on anything narrower
// the two lines would run into each other.
MeshData Platform(float length, float width, float height, glm::vec4 colour) {
    MeshData mesh;
    const float hl = 0.5f * length;
    const float hw = 0.5f * width;
    AddBox(mesh, {-hw, 0.0f, -hl}, {hw, height, hl}, colour);
    const glm::vec4 coping = Shade(colour, 1.35f);
    // On the negative side, outer and inner swap order, so min and max sort them before they
    // become box corners. With width 3, the positive side gets coping from x 1.15 to 1.55 and a
    // yellow line from 0.8 to 0.95.
    for (float side : {-1.0f, 1.0f}) {
        const float outer = side * hw;
        const float inner = side * (hw - 0.35f);
        // The coping overhangs the face a little, as platform edges do.
        AddBox(mesh, {std::min(outer + side * 0.05f, inner), height, -hl},
               {std::max(outer + side * 0.05f, inner), height + 0.06f, hl}, coping);
        const float line0 = side * (hw - 0.55f);
        const float line1 = side * (hw - 0.7f);
        AddBox(mesh, {std::min(line0, line1), height, -hl + 0.1f},
               {std::max(line0, line1), height + 0.07f, hl - 0.1f}, kYellow);
    }
    return mesh;
}

MeshData Shelter(glm::vec4 colour) {
    MeshData mesh;
    const float hl = 2.0f;
    for (float z : {-hl, hl}) {
        for (float x : {-0.9f, 0.9f}) {
            AddBox(mesh, {x - 0.05f, 0.0f, z - 0.05f}, {x + 0.05f, 2.5f, z + 0.05f}, colour);
        }
    }
    AddBox(mesh, {-1.0f, 0.1f, -hl}, {-0.95f, 2.4f, hl}, kBuildingGlass);                // back wall
    AddBox(mesh, {-0.95f, 0.1f, -hl - 0.05f}, {0.6f, 2.4f, -hl + 0.0f}, kBuildingGlass); // end screens
    AddBox(mesh, {-0.95f, 0.1f, hl}, {0.6f, 2.4f, hl + 0.05f}, kBuildingGlass);
    // The roof falls towards the back so rain runs away from the platform edge.
    AddAt(mesh,
          Prism({{-1.2f, 0.0f}, {1.25f, 0.25f}, {1.25f, 0.35f}, {-1.2f, 0.1f}}, 2 * hl + 0.4f,
                Shade(colour, 0.7f)),
          {0.0f, 2.5f, 0.0f});
    AddBox(mesh, {-0.85f, 0.45f, -hl + 0.3f}, {-0.4f, 0.52f, hl - 0.3f}, Shade(colour, 1.4f)); // bench
    // The legs stop at 0.45, the underside of the bench seat.
    for (float z : {-hl + 0.5f, hl - 0.5f}) {
        AddBox(mesh, {-0.7f, 0.0f, z - 0.04f}, {-0.55f, 0.45f, z + 0.04f}, kGreyMetal);
    }
    return mesh;
}

MeshData SignalPost() {
    MeshData mesh;
    AddBox(mesh, {-0.3f, 0.0f, -0.3f}, {0.3f, 0.3f, 0.3f}, glm::vec4(0.55f, 0.55f, 0.55f, 1.0f)); // footing
    AddAt(mesh, Cylinder(0.09f, kSignalMastHeight, 10, Axis::Y, kGreyMetal),
          {0.0f, 0.5f * kSignalMastHeight, 0.05f});
    // The head starts 0.1 below the mast top, so the two overlap and no gap shows. It spans y 4.1
    // to 5.4.
    const float y0 = kSignalMastHeight - 0.1f;
    AddRoundedBox(mesh, {-0.3f, y0, kSignalHeadFront},
                  {0.3f, y0 + kSignalHeadHeight, kSignalHeadFront + 0.25f}, 0.06f, kBlack);
    // Visors take their heights from the same positions callers use for the lenses, so the two
    // stay aligned. A visor starts 0.15 above its lamp centre, so a lens radius above that would
    // cut into it.
    for (const glm::vec3& lamp : SignalLampPositions()) {
        // Visors above each lamp keep sunlight off the lens.
        AddBox(mesh, {-0.2f, lamp.y + 0.15f, kSignalHeadFront - 0.25f},
               {0.2f, lamp.y + 0.19f, kSignalHeadFront}, kBlack);
    }
    AddAt(mesh, Cylinder(0.22f, 0.02f, 12, Axis::Y, kWhite), {0.0f, y0 - 0.6f, 0.05f}); // sighting mark
    return mesh;
}

std::array<glm::vec3, 3> SignalLampPositions() {
    const float y0 = kSignalMastHeight - 0.1f;
    // Just in front of the head's face, so the back of a lens does not share its plane.
    const float z = kSignalHeadFront - 0.01f;
    return {glm::vec3(0.0f, y0 + 1.05f, z), glm::vec3(0.0f, y0 + 0.65f, z), glm::vec3(0.0f, y0 + 0.25f, z)};
}

MeshData SignalLamp(float radius, glm::vec4 colour) {
    // Its back face sits on the head, so the lens is a thin disc in front of the origin.
    MeshData mesh;
    // The disc is 0.04 thick and shifted by half of that, so it fills z -0.04 to 0 and the origin
    // lies on its back face.
    AddAt(mesh, Cylinder(radius, 0.04f, 12, Axis::Z, colour), {0.0f, 0.0f, -0.02f});
    return mesh;
}

MeshData SpeedBoard() {
    MeshData mesh;
    AddAt(mesh, Cylinder(0.05f, kBoardCentreY, 8, Axis::Y, kGreyMetal), {0.0f, 0.5f * kBoardCentreY, 0.05f});
    // The discs are stacked without overlap: red fills z -0.03 to 0 and white -0.06 to -0.03,
    // which puts the white face exactly at kBoardFront.
    AddAt(mesh, Cylinder(0.45f, 0.03f, 20, Axis::Z, kRed), {0.0f, kBoardCentreY, kBoardFront + 0.045f});
    AddAt(mesh, Cylinder(0.36f, 0.03f, 20, Axis::Z, kWhite), {0.0f, kBoardCentreY, kBoardFront + 0.015f});
    return mesh;
}

glm::mat4 SpeedBoardDigitsTransform() {
    // The board faces -Z, towards a train coming along +Z, which is the way the digits read: no turn.
    return glm::translate(glm::mat4(1.0f), {0.0f, kBoardCentreY, kBoardFront});
}

// Digit width grows in proportion to height, so scaling the height alone brings the number down to
// 0.6 wide. The lower bound of 0.6 in the divisor caps the factor at 1, so short numbers are not
// enlarged. Two digits are 0.468 wide and keep full size; three are 0.738, giving a factor of
// about 0.81 and a height of about 0.29.
MeshData SpeedBoardWithLimit(int limit) {
    MeshData mesh = SpeedBoard();
    // Three digits must still fit inside the white disc.
    const float fit = 0.6f / std::max(DigitsWidth(limit, kSpeedBoardDigitHeight), 0.6f);
    mesh.Append(DigitsMesh(limit, kSpeedBoardDigitHeight * fit, kBlack), SpeedBoardDigitsTransform());
    return mesh;
}

MeshData CrossingBarrierArm(float length) {
    MeshData mesh;
    const float t = 0.06f;
    // Stripes are about 0.8 long, then stretched to fill the arm exactly: length 5 gives 6 stripes
    // of about 0.83. The minimum of one avoids dividing by zero on very short arms.
    const int stripes = std::max(1, static_cast<int>(std::round(length / 0.8f)));
    const float pitch = length / static_cast<float>(stripes);
    for (int i = 0; i < stripes; ++i) {
        const float x0 = pitch * static_cast<float>(i);
        AddBox(mesh, {x0, -t, -t}, {x0 + pitch, t, t}, i % 2 == 0 ? kRed : kWhite);
    }
    // Reaches 0.9 behind the pivot. With the pivot 1.0 above ground on the post, it still clears
    // the ground by about 0.1 when the arm is upright.
    AddBox(mesh, {-0.9f, -0.12f, -0.1f}, {-0.2f, 0.12f, 0.1f}, kGreyMetal); // counterweight
    AddBox(mesh, {-0.2f, -0.04f, -0.04f}, {0.0f, 0.04f, 0.04f}, kGreyMetal);
    AddAt(mesh, Cylinder(0.07f, 0.05f, 10, Axis::Z, kRed), {length * 0.5f, 0.0f, -t - 0.025f});
    return mesh;
}

// The z places the arm in front of the motor housing: the housing ends at -0.2 and the
// counterweight is 0.1 deep either side of the pivot, so they touch without overlapping as the arm
// swings.
glm::vec3 CrossingPostPivot() {
    return {0.0f, 1.0f, -0.3f};
}

MeshData CrossingPost() {
    MeshData mesh;
    AddBox(mesh, {-0.25f, 0.0f, -0.2f}, {0.25f, 1.2f, 0.2f},
           glm::vec4(0.85f, 0.85f, 0.8f, 1.0f)); // motor housing
    AddAt(mesh, Cylinder(0.06f, 3.2f, 8, Axis::Y, kWhite), {0.0f, 1.6f, 0.3f});
    // Red and white cross sign: two boards crossing at right angles.
    const glm::vec3 c(0.0f, 2.9f, 0.22f);
    const float arm = 0.6f;
    const glm::vec3 d1(std::cos(glm::quarter_pi<float>()), std::sin(glm::quarter_pi<float>()), 0.0f);
    // Mirroring d1 in x gives the perpendicular diagonal, because both components are equal at 45
    // degrees.
    const glm::vec3 d2(-d1.x, d1.y, 0.0f);
    mesh.Append(Beam(c - d1 * arm, c + d1 * arm, 0.14f, kRed));
    // Shifted 0.15 towards -Z, slightly more than the 0.14 beam size, so the white board passes in
    // front of the red one instead of through it.
    mesh.Append(
        Beam(c - d2 * arm + glm::vec3(0, 0, -0.15f), c + d2 * arm + glm::vec3(0, 0, -0.15f), 0.14f, kWhite));
    // Warning lamps side by side on a black board.
    AddBox(mesh, {-0.6f, 2.0f, 0.15f}, {0.6f, 2.4f, 0.22f}, kBlack);
    for (float x : {-0.4f, 0.4f}) {
        AddAt(mesh, Cylinder(0.13f, 0.05f, 12, Axis::Z, kRed), {x, 2.2f, 0.125f});
    }
    // The axle runs from the pivot back to z -0.15, ending 0.05 inside the housing so the arm
    // looks attached.
    AddAt(mesh, Cylinder(0.07f, 0.15f, 8, Axis::Z, kGreyMetal),
          CrossingPostPivot() + glm::vec3(0, 0, 0.075f));
    return mesh;
}

MeshData RoadSurface(float length, float width) {
    MeshData mesh;
    const float hl = 0.5f * length;
    const float hw = 0.5f * width;
    AddBox(mesh, {-hl, -0.1f, -hw}, {hl, 0.0f, hw}, glm::vec4(0.2f, 0.2f, 0.22f, 1.0f));
    // Road paint is a thin box on top of the slab; level with it, the two surfaces would flicker.
    const float line = 0.005f;
    for (float side : {-1.0f, 1.0f}) {
        const float z0 = side * (hw - 0.2f);
        const float z1 = side * (hw - 0.32f);
        AddBox(mesh, {-hl, 0.0f, std::min(z0, z1)}, {hl, line, std::max(z0, z1)}, kWhite);
    }
    for (float x = -hl + 0.5f; x + 2.0f <= hl; x += 5.0f) {
        AddBox(mesh, {x, 0.0f, -0.06f}, {x + 2.5f, line, 0.06f}, kWhite);
    }
    return mesh;
}

MeshData BufferStop() {
    MeshData mesh;
    const float railX = 0.5f * TrackSize::kGauge;
    const float beamY = 1.0f;
    const glm::vec4 frame = Shade(kGreyMetal, 0.6f);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * railX;
        mesh.Append(Beam({x, 0.0f, 0.0f}, {x, beamY + 0.2f, 0.0f}, 0.16f, frame));
        mesh.Append(Beam({x, 0.12f, 2.2f}, {x, beamY + 0.1f, 0.08f}, 0.14f, frame)); // brace back to the rail
        // The buffer's back end meets the beam's front at z -0.15, and the wider head below
        // continues from its front end at -0.55.
        AddAt(mesh, Cylinder(0.18f, 0.4f, 10, Axis::Z, kGreyMetal), {side * 0.85f, beamY, -0.35f});
        AddAt(mesh, Cylinder(0.22f, 0.04f, 10, Axis::Z, kGreyMetal), {side * 0.85f, beamY, -0.57f});
    }
    // The beam is striped so it shows against any background.
    for (int i = 0; i < 6; ++i) {
        // Six stripes of 0.5 make up the whole beam, from x -1.5 to 1.5, so changing the count or
        // the width also changes the beam's length.
        const float x0 = -1.5f + 0.5f * static_cast<float>(i);
        AddBox(mesh, {x0, beamY - 0.2f, -0.15f}, {x0 + 0.5f, beamY + 0.2f, 0.15f},
               i % 2 == 0 ? kRed : kWhite);
    }
    AddAt(mesh, Cylinder(0.12f, 0.05f, 12, Axis::Z, kRed), {0.0f, beamY + 0.45f, -0.1f});
    mesh.Append(Beam({0.0f, beamY + 0.2f, 0.0f}, {0.0f, beamY + 0.45f, 0.0f}, 0.06f, frame));
    return mesh;
}

MeshData StationBuilding(glm::vec4 wall, glm::vec4 roof) {
    MeshData mesh;
    const float hl = 8.0f;
    const float hw = 4.0f;
    const float eaves = 5.0f;
    AddBox(mesh, {-hw, 0.0f, -hl}, {hw, eaves, hl}, wall);
    AddAt(mesh, Prism({{-hw - 0.4f, 0.0f}, {hw + 0.4f, 0.0f}, {0.0f, 2.6f}}, 2.0f * hl + 0.8f, roof),
          {0.0f, eaves, 0.0f});
    // The base at y 6.0 is hidden under the roof slope, which is at about 6.3 and 6.8 at the
    // chimney's two sides. The top at 8.0 rises above the ridge at 7.6.
    AddBox(mesh, {-2.2f, eaves + 1.0f, -hl * 0.5f}, {-1.4f, eaves + 3.0f, -hl * 0.5f + 0.8f},
           Shade(wall, 0.7f)); // chimney
    // Front towards the platform (+X): a door in the middle, windows either side, then the canopy.
    const float face = hw;
    AddBox(mesh, {face, 0.0f, -0.9f}, {face + kLinesideProud, 2.6f, 0.9f},
           glm::vec4(0.35f, 0.22f, 0.12f, 1.0f));
    // Ground-floor windows go on both long walls, upper ones only on the platform side. The
    // innermost pair starts 1.75 from the centre, clear of the door, which ends at 0.9.
    for (float z : {-6.5f, -4.0f, -2.3f, 2.3f, 4.0f, 6.5f}) {
        const float z0 = z - 0.55f;
        const float z1 = z + 0.55f;
        AddBox(mesh, {face, 1.0f, z0}, {face + kLinesideProud, 2.6f, z1}, kBuildingGlass);
        AddBox(mesh, {face, 3.4f, z0}, {face + kLinesideProud, 4.5f, z1}, kBuildingGlass);
        AddBox(mesh, {-face - kLinesideProud, 1.0f, z0}, {-face, 2.6f, z1}, kBuildingGlass);
    }
    AddBox(mesh, {face, 2.9f, -2.5f}, {face + 0.08f, 3.3f, 2.5f},
           glm::vec4(0.1f, 0.2f, 0.5f, 1.0f));                       // name board
    AddBox(mesh, {face, 3.55f, -hl}, {face + 3.0f, 3.7f, hl}, roof); // canopy
    // Gives five posts, at z -7, -3.5, 0, 3.5 and 7. The bound of 7.1 leaves a little slack so the
    // last one is kept.
    for (float z = -hl + 1.0f; z <= hl - 0.9f; z += 3.5f) {
        AddBox(mesh, {face + 2.7f, 0.0f, z - 0.06f}, {face + 2.82f, 3.55f, z + 0.06f}, kGreyMetal);
    }
    return mesh;
}

} // namespace models
