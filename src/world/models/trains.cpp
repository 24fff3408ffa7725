/*
 * Builds the meshes of locomotives, carriages and cab interiors from boxes, cylinders and quads,
 * and the layouts that say where wheels, doors, lights and cab readouts go. Vehicles are measured
 * from their middle in half lengths, with the front towards +Z and the rail tops at y = 0. A
 * TrainLook's kind picks one body function, which fills a Body's mesh. Doors, bogies and cab slots
 * come from helpers that both meshes and layouts call, so the two fit only when made from the same
 * look. CabOf repeats sizes written in the locomotive bodies, and these must change together.
 */
#include "world/models/trains.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/constants.hpp>

#include "engine/render/meshes/mesh_builder.h"
#include "engine/render/meshes/parts.h"
#include "engine/render/meshes/primitives.h"
#include "world/models/track.h"

namespace models {

using engine::MeshData;
using namespace engine::meshes;

namespace {

const glm::vec4 kUnderframe{0.16f, 0.16f, 0.17f, 1.0f};
const glm::vec4 kLamp{1.0f, 0.95f, 0.8f, 1.0f};
constexpr float kHw = kTrainHalfWidth;
// Details stand this far proud of the surface they are drawn on, so they never z-fight with it.
constexpr float kTrainProud = 0.012f;

// Meshes, layouts and cabs take the length from here. Using the raw length in one of them would
// shift its parts against the others whenever the clamp takes effect.
float ClampedLength(const TrainLook& look) {
    return std::clamp(look.length, kMinTrainLength, kMaxTrainLength);
}

// Where the high-speed nose's windscreen starts and ends, as fractions of the nose's length.
constexpr float kNoseGlassTop = 0.08f;
// HighSpeedLoco places the outer glass with these two fractions and CabOf the opening inside. On
// the 6.8 m nose they lie 0.544 m and 3.74 m ahead of its back.
constexpr float kNoseGlassBottom = 0.55f;
constexpr float kFreightHoodTop = 2.6f;

// Two-axle bogie centres for a body of half length `hl`.
float BogieOffset(float hl) {
    // For hl = 10 the bogie centres are at ±6.6. Below hl = 5.4 the minimum of 2 m takes over,
    // which keeps the two bogies from meeting in the middle.
    return std::max(hl - 3.4f, 2.0f);
}

// The double-deck coach's low floor runs between the bogie frames.
float DoubleDeckLowFloorEnd(float hl) {
    // Bogie side frames reach 1.7 m inwards from their centre, so 1.9 leaves 0.2 m before the low
    // floor begins. For hl = 10 the floor ends at 4.7.
    return BogieOffset(hl) - 1.9f;
}

// The working state of one vehicle: its mesh so far, its look and its half length. The look is
// held by reference, so a Body must not outlive the TrainLook it was made from.
struct Body {
    MeshData mesh;
    const TrainLook& look;
    float hl;

    // A pane on both long sides, standing proud of the face at |x| = `halfWidth`.
    void SidePanel(float z0, float z1, float y0, float y1, float halfWidth, glm::vec4 colour,
                   float proud = kTrainProud) {
        AddBox(mesh, {halfWidth, y0, z0}, {halfWidth + proud, y1, z1}, colour);
        AddBox(mesh, {-halfWidth - proud, y0, z0}, {-halfWidth, y1, z1}, colour);
    }
    // A pane on an end face at z = `zFace`, on the side `facing` (+1 front, -1 rear).
    void EndPanel(float zFace, float facing, float x0, float x1, float y0, float y1, glm::vec4 colour) {
        AddBox(mesh, {x0, y0, zFace}, {x1, y1, zFace + facing * kTrainProud}, colour);
    }
    // A window pane on an end face that only its outside shows: from the cab behind it, the
    // driver looks straight through it (and through the culled body face) at the line.
    void OutsidePane(float zFace, float facing, float x0, float x1, float y0, float y1, glm::vec4 colour) {
        MeshBuilder pane(colour);
        const float z = zFace + facing * kTrainProud;
        // The reference point lies 1 m inside the body behind the pane's middle, which turns the
        // quad outwards at either end. A box, as EndPanel uses, would also have a face towards the
        // cab and block the view.
        pane.AddQuadFacingAway({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z},
                               {0.5f * (x0 + x1), 0.5f * (y0 + y1), zFace - facing});
        mesh.Append(pane.Mesh());
    }
    // A row of equal windows along z0..z1 on both sides, leaving out any that would cover a door.
    void WindowRow(float z0, float z1, int count, float y0, float y1, float halfWidth,
                   const std::vector<DoorSlot>& doors = {}) {
        // Each window takes the middle 70 % of its share. Nine windows from -9 to 9 have a pitch
        // of 2, so the first runs from -8.7 to -7.3. The count must be above zero because it
        // divides.
        const float pitch = (z1 - z0) / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            const float a = z0 + pitch * (static_cast<float>(i) + 0.15f);
            const float b = z0 + pitch * (static_cast<float>(i) + 0.85f);
            // Two stretches overlap when each starts before the other ends; 0.1 m is added on both
            // sides of the door. Only z is compared, so a door on one side removes the window on
            // both, and a window well above a door is dropped too unless the caller leaves the
            // doors out.
            const bool blocked = std::any_of(doors.begin(), doors.end(), [&](const DoorSlot& d) {
                return b > d.position.z - 0.5f * d.width - 0.1f && a < d.position.z + 0.5f * d.width + 0.1f;
            });
            if (!blocked) {
                // Stripes stand one kTrainProud off the wall, doorways one and a half and windows
                // two. Where they cross, the window therefore lies in front and no two faces share
                // a plane.
                SidePanel(a, b, y0, y1, halfWidth, look.window, 2.0f * kTrainProud);
            }
        }
    }
    // Dark doorways behind where the separate leaves close.
    void Doorways(const std::vector<DoorSlot>& doors, float halfWidth) {
        for (const DoorSlot& d : doors) {
            // The x comes from the wall given by the caller, not from the slot, whose own x stands
            // 0.04 m outside the wall it was made for.
            const float x = d.side * halfWidth;
            const float z0 = d.position.z - 0.5f * d.width;
            const float z1 = d.position.z + 0.5f * d.width;
            AddBox(mesh, {x, d.position.y, z0},
                   {x + d.side * 1.5f * kTrainProud, d.position.y + d.height, z1}, Shade(look.window, 0.6f));
        }
    }
    // The radius must equal that of the wheels in the layout, since the frames are set from the
    // axle height. Both default to 0.46, and the metro passes 0.42 in both places. BogieOffset
    // gives both the same centres along the body.
    void Bogies(float radius = 0.46f) {
        const float bz = BogieOffset(hl);
        for (float z : {-bz, bz}) {
            for (float side : {-1.0f, 1.0f}) {
                // Side frames sit outside the wheels so the turning wheels stay visible below them.
                const float x = side * (0.5f * TrackSize::kGauge + 0.16f);
                AddBox(mesh, {x - 0.07f, radius - 0.15f, z - 1.7f}, {x + 0.07f, radius + 0.2f, z + 1.7f},
                       kUnderframe);
            }
            // A cross beam joins the two side frames at the bogie's centre.
            AddBox(mesh, {-1.0f, radius + 0.05f, z - 0.3f}, {1.0f, radius + 0.45f, z + 0.3f}, kUnderframe);
        }
    }
    // Callers pass a top that meets the body's floor or runs 0.05 m into it, so no daylight shows
    // between the two. The small inset at the sides and ends keeps it behind the body's outline.
    void Underframe(float top, float bottom = 0.8f) {
        AddBox(mesh, {-kHw + 0.1f, bottom, -hl + 0.2f}, {kHw - 0.1f, top, hl - 0.2f}, kUnderframe);
    }
    void Buffers(float y = 0.95f) {
        for (float end : {-1.0f, 1.0f}) {
            for (float x : {-0.85f, 0.85f}) {
                // The cylinder is 0.3 m long and centred 0.15 m inside the end, so its outer face
                // lies exactly at the vehicle's half length.
                const float z = end * (hl - 0.15f);
                AddAt(mesh, Cylinder(0.17f, 0.3f, 8, Axis::Z, kUnderframe), {x, y, z});
            }
        }
    }
    void Headlights(float y, float spread, float zFront) {
        for (float x : {-spread, spread}) {
            AddAt(mesh, Cylinder(0.13f, 0.08f, 10, Axis::Z, kLamp), {x, y, zFront + 0.04f});
        }
    }
    // A folded pantograph on the roof at `z`: a frame of links and a collector bar across the track.
    void Pantograph(float roofY, float z, bool singleArm) {
        const glm::vec4 metal{0.6f, 0.6f, 0.62f, 1.0f};
        for (float x : {-0.6f, 0.6f}) {
            AddAt(mesh, Cylinder(0.08f, 0.2f, 8, Axis::Y, glm::vec4(0.85f, 0.85f, 0.8f, 1.0f)),
                  {x, roofY + 0.1f, z - 0.6f});
            AddAt(mesh, Cylinder(0.08f, 0.2f, 8, Axis::Y, glm::vec4(0.85f, 0.85f, 0.8f, 1.0f)),
                  {x, roofY + 0.1f, z + 0.6f});
        }
        AddBox(mesh, {-0.7f, roofY + 0.2f, z - 0.7f}, {0.7f, roofY + 0.28f, z + 0.7f}, metal);
        // The roof height given must be the top of the roof where the frame stands. From a roof at
        // 4.0 the links start at 4.28, bend at 4.68 and carry the collector bar at 5.03.
        const float base = roofY + 0.28f;
        const float knee = base + 0.4f;
        const float head = base + 0.75f;
        // The single arm is one bent link on the middle line. The other form has two sides, and on
        // each a second link leans the opposite way, so that they cross.
        for (float x : singleArm ? std::vector<float>{0.0f} : std::vector<float>{-0.45f, 0.45f}) {
            mesh.Append(Beam({x, base, z - 0.6f}, {x, knee, z + 0.5f}, 0.06f, metal));
            mesh.Append(Beam({x, knee, z + 0.5f}, {x, head, z - 0.2f}, 0.05f, metal));
            if (!singleArm) {
                mesh.Append(Beam({x, base, z + 0.6f}, {x, knee, z - 0.5f}, 0.06f, metal));
                mesh.Append(Beam({x, knee, z - 0.5f}, {x, head, z + 0.2f}, 0.05f, metal));
            }
        }
        AddBox(mesh, {-0.95f, head, z - 0.12f}, {0.95f, head + 0.06f, z + 0.12f}, metal);
    }
};

// Makes one door per side for each z, first the -X side and then +X. A slot's position is the
// middle of the door along z, at floor height, 0.04 m outside the wall.
std::vector<DoorSlot> DoorPairs(const std::vector<float>& zs, float width, float height, float floorY,
                                int leaves, float halfWidth = kHw) {
    std::vector<DoorSlot> doors;
    for (float side : {-1.0f, 1.0f}) {
        for (float z : zs) {
            doors.push_back(DoorSlot{{side * (halfWidth + 0.04f), floorY, z}, width, height, side, leaves});
        }
    }
    return doors;
}

// Bodies use these slots for their doorways and window gaps, and the layouts hand out the same
// slots. Taking both from one place keeps moving leaves in front of their doorways. Freight has no
// doors and gets an empty list.
std::vector<DoorSlot> CarriageDoors(const TrainLook& look, float hl) {
    switch (look.kind) {
    case TrainKind::Diesel:
        return DoorPairs({-hl + 1.6f, hl - 1.6f}, 1.1f, 2.0f, 1.15f, 1);
    case TrainKind::Electric: {
        // Doors open onto the low floor between the bogies; a short car only has room for one.
        const float z = DoubleDeckLowFloorEnd(hl) - 0.9f;
        // For hl = 10 the low floor ends at 4.7, so the doors are centred at ±3.8 and reach 4.5,
        // still on that floor. At or below 0.9 the two 1.4 m doors would nearly touch, so one in
        // the middle replaces them.
        return DoorPairs(z > 0.9f ? std::vector<float>{-z, z} : std::vector<float>{0.0f}, 1.4f, 2.1f, 0.75f,
                         2);
    }
    case TrainKind::HighSpeed:
        return DoorPairs({hl - 1.5f}, 1.0f, 2.0f, 1.05f, 1);
    case TrainKind::Metro:
        return DoorPairs({-hl * 0.62f, 0.0f, hl * 0.62f}, 1.4f, 2.0f, 1.05f, 2);
    case TrainKind::Steam:
    case TrainKind::Classic: {
        std::vector<float> zs;
        for (int i = 0; i < 4; ++i) {
            // Spreads four doors evenly between points 1.2 m from either end. For hl = 10 they are
            // at -8.8, -2.93, 2.93 and 8.8.
            zs.push_back(-hl + 1.2f + (2.0f * hl - 2.4f) * static_cast<float>(i) / 3.0f);
        }
        // The classic coach is 0.05 m narrower on each side. VintageCoach makes the same choice
        // for its walls, and the two must agree or the doors would float or sink in.
        return DoorPairs(zs, 0.75f, 1.9f, 1.2f, 1, look.kind == TrainKind::Classic ? kHw - 0.05f : kHw);
    }
    case TrainKind::Freight:
        break;
    }
    return {};
}

// The centre height equals the radius, which puts the bottom of the wheel on the rail top at y =
// 0. Each axle gives two wheels, half the gauge to either side.
std::vector<WheelSlot> AxlePairs(const std::vector<float>& zs, float radius) {
    std::vector<WheelSlot> wheels;
    for (float z : zs) {
        for (float side : {-1.0f, 1.0f}) {
            wheels.push_back(WheelSlot{{side * 0.5f * TrackSize::kGauge, radius, z}, radius, 0.14f});
        }
    }
    return wheels;
}

// Axles stand 1.2 m before and behind each bogie centre. For hl = 10 they are at ±5.4 and ±7.8.
std::vector<WheelSlot> BogieWheels(float hl, float radius = 0.46f) {
    const float bz = BogieOffset(hl);
    return AxlePairs({-bz - 1.2f, -bz + 1.2f, bz - 1.2f, bz + 1.2f}, radius);
}

// --- Locomotive bodies -------------------------------------------------------------------------

void DieselLoco(Body& b) {
    const float hl = b.hl;
    const auto& look = b.look;
    b.Underframe(1.3f);
    AddBox(b.mesh, {-1.1f, 0.5f, -2.5f}, {1.1f, 0.8f, 2.5f}, kUnderframe); // fuel tank
    // From the rear come the long hood, the 2.6 m cab and the short front hood. CabOf builds the
    // inside from the same distances to the front end, so moving the cab here means moving it
    // there.
    const float cab0 = hl - 5.2f;
    const float cab1 = hl - 2.6f;
    AddRoundedBox(b.mesh, {-1.1f, 1.3f, -hl + 0.8f}, {1.1f, 3.5f, cab0}, 0.15f, look.body);
    AddRoundedBox(b.mesh, {-kHw, 1.3f, cab0}, {kHw, 4.0f, cab1}, 0.12f, look.body);
    AddRoundedBox(b.mesh, {-kHw - 0.05f, 3.98f, cab0 - 0.1f}, {kHw + 0.05f, 4.12f, cab1 + 0.1f}, 0.04f,
                  look.roof);
    // This hood ends at 2.9, just under the windscreen's lower edge at 2.95, so it does not hide
    // the glass.
    AddRoundedBox(b.mesh, {-1.1f, 1.3f, cab1}, {1.1f, 2.9f, hl - 0.5f}, 0.2f, look.body);
    AddBox(b.mesh, {-1.0f, 3.5f, -hl + 1.0f}, {1.0f, 3.58f, cab0 - 0.2f}, look.roof);
    b.SidePanel(-hl + 0.9f, hl - 0.6f, 1.7f, 1.95f, 1.1f, look.stripe);
    // The cab is wider than the hoods and swallows the stripe drawn along them, so it needs a
    // piece of its own on its outer walls.
    b.SidePanel(cab0 + 0.05f, cab1 - 0.05f, 1.7f, 1.95f, kHw, look.stripe);
    b.SidePanel(cab0 + 0.4f, cab1 - 0.4f, 2.8f, 3.6f, kHw, look.window, 2 * kTrainProud);
    b.OutsidePane(cab1, 1.0f, -1.2f, -0.1f, 2.95f, 3.75f, look.window);
    b.OutsidePane(cab1, 1.0f, 0.1f, 1.2f, 2.95f, 3.75f, look.window);
    b.EndPanel(cab0, -1.0f, -kHw + 0.2f, -1.15f, 3.0f, 3.7f, look.window);
    // Grilles are 1.2 m long with gaps of the same size and stop at least 1 m behind the cab. For
    // hl = 10 five fit, starting at -8 and ending with the one at 1.6; on a very short body the
    // loop draws none.
    for (float z = -hl + 2.0f; z + 1.2f < cab0 - 1.0f; z += 2.4f) {
        b.SidePanel(z, z + 1.2f, 2.2f, 3.2f, 1.1f, Shade(look.body, 0.55f)); // radiator grilles
    }
    for (float z : {-hl + 3.0f, -hl + 4.2f}) {
        AddAt(b.mesh, Cylinder(0.18f, 0.5f, 8, Axis::Y, kUnderframe), {0.0f, 3.75f, z});
    }
    b.Headlights(2.5f, 0.55f, hl - 0.5f);
    b.Bogies();
    b.Buffers();
}

void ElectricLoco(Body& b) {
    const float hl = b.hl;
    const auto& look = b.look;
    b.Underframe(1.15f);
    AddRoundedBox(b.mesh, {-kHw, 1.1f, -hl + 0.4f}, {kHw, 3.9f, hl - 0.4f}, 0.3f, look.body);
    AddRoundedBox(b.mesh, {-1.2f, 3.8f, -hl + 0.9f}, {1.2f, 4.0f, hl - 0.9f}, 0.08f, look.roof);
    b.SidePanel(-hl + 0.7f, hl - 0.7f, 1.6f, 1.9f, kHw, look.stripe);
    for (float end : {-1.0f, 1.0f}) {
        // Both ends get a full cab front. CabOf sets its front wall 0.03 m behind this face at the
        // +Z end and uses the same pane heights.
        const float face = end * (hl - 0.4f);
        b.OutsidePane(face, end, -1.15f, -0.08f, 2.6f, 3.45f, look.window);
        b.OutsidePane(face, end, 0.08f, 1.15f, 2.6f, 3.45f, look.window);
        b.EndPanel(face, end, -1.2f, 1.2f, 1.5f, 1.8f, look.stripe);
        // The side window is 1 m long and lies between 1 and 2 m from the end. SidePanel wants the
        // lower z first, so the rear start is not simply the front one with its sign changed.
        const float cabSide = end > 0 ? hl - 2.0f : -hl + 1.0f;
        b.SidePanel(cabSide, cabSide + 1.0f, 2.6f, 3.4f, kHw, look.window, 2 * kTrainProud);
        b.Headlights(2.0f, 0.8f, face);
    }
    b.WindowRow(-hl + 3.0f, hl - 3.0f, 5, 2.9f, 3.4f, kHw);
    b.Pantograph(4.0f, -hl * 0.45f, false);
    b.Pantograph(4.0f, hl * 0.45f, false);
    b.Bogies();
    b.Buffers();
}

void SteamLoco(Body& b) {
    const float hl = b.hl;
    const auto& look = b.look;
    const glm::vec4 smokebox = Shade(look.roof, 0.7f);
    AddBox(b.mesh, {-kHw + 0.05f, 1.15f, -hl + 0.3f}, {kHw - 0.05f, 1.3f, hl - 0.3f}, kUnderframe);
    // Tender behind the cab, cab, then the boiler running to the smokebox at the front.
    const float tender1 = -hl + 0.3f + 0.3f * 2.0f * hl;
    // With hl = 10 the tender ends at -3.7, the cab at -0.9 and the boiler at 8.6. The tender
    // takes 30 % of the length, while the cab stays 2.8 m long. CabOf repeats both sums.
    const float cab1 = tender1 + 2.8f;
    AddRoundedBox(b.mesh, {-kHw + 0.05f, 1.3f, -hl + 0.4f}, {kHw - 0.05f, 3.2f, tender1}, 0.1f, look.body);
    AddBox(b.mesh, {-1.1f, 3.2f, -hl + 0.8f}, {1.1f, 3.45f, tender1 - 0.6f}, Shade(look.roof, 0.4f)); // coal
    b.SidePanel(-hl + 0.6f, tender1 - 0.2f, 2.2f, 2.4f, kHw - 0.05f, look.stripe);
    AddRoundedBox(b.mesh, {-kHw + 0.05f, 1.3f, tender1 + 0.2f}, {kHw - 0.05f, 3.7f, cab1}, 0.05f, look.body);
    AddRoundedBox(b.mesh, {-kHw - 0.05f, 3.7f, tender1}, {kHw + 0.05f, 3.85f, cab1 + 0.2f}, 0.05f, look.roof);
    b.SidePanel(tender1 + 0.6f, cab1 - 0.5f, 2.6f, 3.3f, kHw - 0.05f, look.window, 2 * kTrainProud);
    for (float side : {-1.0f, 1.0f}) {
        // One pane on each side of the boiler, whose top at 3.15 covers the middle of the cab
        // front. CabOf uses the +X pane's edges for the driver's opening.
        b.OutsidePane(cab1, 1.0f, side > 0 ? 0.35f : -1.33f, side > 0 ? 1.33f : -0.35f, 2.75f, 3.5f,
                      look.window);
    }
    const float boiler0 = cab1;
    const float boiler1 = hl - 1.4f;
    const float boilerY = 2.3f;
    AddAt(b.mesh, Cylinder(0.85f, boiler1 - boiler0, 16, Axis::Z, look.body),
          {0, boilerY, 0.5f * (boiler0 + boiler1)});
    // The bands are 0.02 m larger in radius than the boiler, enough to show as rings round it.
    for (float t : {0.2f, 0.5f, 0.8f}) {
        AddAt(b.mesh, Cylinder(0.87f, 0.12f, 16, Axis::Z, look.stripe),
              {0, boilerY, glm::mix(boiler0, boiler1, t)});
    }
    // The smokebox starts 0.1 m inside the boiler's end and finishes 1.1 m ahead of it. The
    // lighter disc on its front begins where it ends.
    AddAt(b.mesh, Cylinder(0.92f, 1.2f, 16, Axis::Z, smokebox), {0, boilerY, boiler1 + 0.5f});
    AddAt(b.mesh, Cylinder(0.6f, 0.06f, 16, Axis::Z, Shade(smokebox, 1.3f)), {0, boilerY, boiler1 + 1.13f});
    // Chimney and dome break the boiler's line: the shape everyone reads as steam.
    AddAt(b.mesh, TaperedCylinder(0.22f, 0.3f, 1.0f, 12, Axis::Y, smokebox), {0, 3.5f, boiler1 + 0.45f});
    AddAt(b.mesh, Cylinder(0.36f, 0.12f, 12, Axis::Y, smokebox), {0, 4.02f, boiler1 + 0.45f});
    // The centre lies 0.1 m below the boiler's top, so only the upper part of the sphere shows as
    // a dome.
    AddAt(b.mesh, Sphere(0.42f, 6, 10, look.stripe), {0, boilerY + 0.75f, 0.5f * (boiler0 + boiler1)});
    AddAt(b.mesh, Cylinder(0.18f, 0.5f, 10, Axis::Y, look.stripe), {0, boilerY + 0.95f, boiler0 + 1.0f});
    AddAt(b.mesh, Cylinder(0.3f, 1.6f, 10, Axis::Z, kUnderframe), {-1.1f, 1.0f, hl - 2.2f}); // cylinders
    AddAt(b.mesh, Cylinder(0.3f, 1.6f, 10, Axis::Z, kUnderframe), {1.1f, 1.0f, hl - 2.2f});
    AddAt(b.mesh, Wedge({2.2f, 0.75f, 0.7f}, Shade(look.stripe, 0.8f)),
          {0, 0.12f, hl - 0.35f}); // cow catcher
    AddAt(b.mesh, Cylinder(0.16f, 0.3f, 10, Axis::Z, kLamp), {0, 3.3f, boiler1 + 1.0f});
    // There is no call to Bogies, because LocomotiveLayout gives this kind single axles placed by
    // SteamWheelZs.
    b.Buffers(1.35f);
}

void HighSpeedLoco(Body& b) {
    const float hl = b.hl;
    const auto& look = b.look;
    // The nose is 6.8 m long and starts 7 m from the end, so its tip stops 0.2 m short of the full
    // half length.
    const float nose0 = hl - 7.0f;
    AddRoundedBox(b.mesh, {-kHw, 0.7f, -hl + 0.3f}, {kHw, 3.7f, nose0}, 0.5f, look.body);
    AddBox(b.mesh, {-kHw + 0.1f, 0.55f, -hl + 0.5f}, {kHw - 0.1f, 1.0f, nose0 + 4.0f},
           Shade(look.body, 0.8f)); // skirt
    // The long nose: it falls from roof height to a low, narrow tip.
    const glm::vec2 back(2.0f * kHw - 0.2f, 2.8f);
    const glm::vec2 tip(0.9f, 0.5f);
    const float noseLength = 6.8f;
    const float backY = 0.75f + 0.5f * back.y;
    const float tipY = 1.05f;
    // The frustum is placed by the middle of its back face, and the offset lowers its tip by 1.1
    // m. Its top edge falls from 3.55 to 1.3 and its bottom rises only from 0.75 to 0.8.
    AddAt(b.mesh, Frustum(back, tip, noseLength, {0.0f, tipY - backY}, look.body), {0, backY, nose0});
    // Windscreen on the nose's upper face, lifted a little off it.
    MeshBuilder glass(look.window);
    // Here t runs from 0 at the nose's back to 1 at its tip, and x is a share of the half width
    // there, negative to the left. The 0.03 m lift keeps the glass off the body; CabOf contains
    // the same line as plain numbers.
    auto topEdge = [&](float t, float x) {
        const float halfW = glm::mix(0.5f * back.x, 0.5f * tip.x, t) * x;
        const float y = glm::mix(backY + 0.5f * back.y, tipY + 0.5f * tip.y, t) + 0.03f;
        return glm::vec3(halfW, y, nose0 + noseLength * t);
    };
    // The reference point lies low inside the nose, so the sloping glass looks up and forwards.
    glass.AddQuadFacingAway(topEdge(kNoseGlassTop, -0.8f), topEdge(kNoseGlassTop, 0.8f),
                            topEdge(kNoseGlassBottom, 0.8f), topEdge(kNoseGlassBottom, -0.8f),
                            {0.0f, 0.0f, nose0});
    b.mesh.Append(glass.Mesh());
    b.SidePanel(-hl + 0.8f, nose0 - 0.5f, 1.3f, 1.6f, kHw, look.stripe);
    b.SidePanel(-hl + 2.5f, nose0 - 0.5f, 2.5f, 3.0f, kHw, look.window, 2 * kTrainProud);
    AddRoundedBox(b.mesh, {-1.0f, 3.6f, -hl + 1.0f}, {1.0f, 3.78f, nose0 - 0.5f}, 0.06f, look.roof);
    b.Pantograph(3.78f, -hl + 3.0f, true);
    b.Headlights(1.1f, 0.3f, nose0 + noseLength - 0.05f);
    b.Bogies();
}

void FreightLoco(Body& b) {
    const float hl = b.hl;
    const auto& look = b.look;
    b.Underframe(1.3f);
    AddBox(b.mesh, {-1.15f, 0.5f, -2.0f}, {1.15f, 0.8f, 2.0f}, kUnderframe);
    // Centre cab between two long hoods: symmetric, with the cab towering in the middle.
    AddRoundedBox(b.mesh, {-kHw, 1.3f, -1.6f}, {kHw, 4.2f, 1.6f}, 0.12f, look.body);
    AddRoundedBox(b.mesh, {-kHw - 0.05f, 4.18f, -1.7f}, {kHw + 0.05f, 4.3f, 1.7f}, 0.04f, look.roof);
    for (float end : {-1.0f, 1.0f}) {
        // At the rear z0 and z1 are negative and z0 is the greater, so the boxes below order them
        // with min and max.
        const float z0 = end * 1.6f;
        const float z1 = end * (hl - 0.5f);
        // The hoods stay low so the driver in the centre cab sees the line over them.
        AddRoundedBox(b.mesh, {-1.05f, 1.3f, std::min(z0, z1)}, {1.05f, kFreightHoodTop, std::max(z0, z1)},
                      0.2f, look.body);
        AddBox(b.mesh, {-0.9f, kFreightHoodTop - 0.02f, std::min(z0, z1) + 0.4f},
               {0.9f, kFreightHoodTop + 0.06f, std::max(z0, z1) - 0.4f}, look.roof);
        b.OutsidePane(z0, end, -1.3f, -1.1f, 3.0f, 3.8f, look.window);
        b.OutsidePane(z0, end, 1.1f, 1.3f, 3.0f, 3.8f, look.window);
        // This middle pane is the one CabOf turns into the driver's opening, with the same edges.
        b.OutsidePane(z0, end, -1.0f, 1.0f, 3.2f, 4.1f, look.window);
        AddAt(b.mesh, Cylinder(0.16f, 0.45f, 8, Axis::Y, kUnderframe),
              {0.6f, kFreightHoodTop + 0.25f, end * (hl * 0.5f)});
        b.Headlights(2.2f, 0.4f, z1);
    }
    b.SidePanel(-hl + 0.7f, hl - 0.7f, 1.6f, 2.0f, 1.05f, look.stripe);
    b.SidePanel(-1.2f, 1.2f, 2.9f, 3.7f, kHw, look.window, 2 * kTrainProud);
    b.Bogies();
    b.Buffers();
}

// Driving cars and plain carriages share one body. The flag adds only the front: windscreen,
// destination panel and headlights at the +Z end.
void MetroCar(Body& b, bool driving) {
    const float hl = b.hl;
    const auto& look = b.look;
    b.Underframe(1.05f);
    AddRoundedBox(b.mesh, {-kHw + 0.05f, 1.0f, -hl + 0.2f}, {kHw - 0.05f, 3.4f, hl - 0.2f}, 0.08f, look.body);
    AddBox(b.mesh, {-1.0f, 3.4f, -hl * 0.5f}, {1.0f, 3.55f, hl * 0.5f}, look.roof);
    const std::vector<DoorSlot> doors = CarriageDoors(look, hl);
    b.Doorways(doors, kHw - 0.05f);
    // The doors must be passed here, as they cut through the window band and some of the nine
    // windows would cover them.
    b.WindowRow(-hl + 0.5f, hl - 0.5f, 9, 2.0f, 2.9f, kHw - 0.05f, doors);
    b.SidePanel(-hl + 0.3f, hl - 0.3f, 1.3f, 1.5f, kHw - 0.05f, look.stripe);
    if (driving) {
        const float face = hl - 0.2f;
        b.OutsidePane(face, 1.0f, -1.2f, 1.2f, 1.9f, 3.0f, look.window);
        b.EndPanel(face, 1.0f, -0.8f, 0.8f, 3.05f, 3.3f, Shade(look.stripe, 1.3f)); // destination panel
        b.Headlights(1.5f, 0.9f, face);
    }
    // The smaller 0.42 m radius matches the wheels both layouts give a metro car.
    b.Bogies(0.42f);
}

void ClassicLoco(Body& b) {
    const float hl = b.hl;
    const auto& look = b.look;
    b.Underframe(1.25f);
    // Box cab with an arched roof, and short low hoods at both ends.
    const float body = hl - 3.0f;
    // The box cab stops 3 m short of each end and leaves that room to the hoods. CabOf places the
    // driver's front wall from the same 3 m.
    AddBox(b.mesh, {-kHw + 0.05f, 1.25f, -body}, {kHw - 0.05f, 3.2f, body}, look.body);
    const std::vector<glm::vec2> arch{{-kHw + 0.05f, 0.0f}, {kHw - 0.05f, 0.0f}, {kHw - 0.2f, 0.35f},
                                      {0.8f, 0.6f},         {-0.8f, 0.6f},       {-kHw + 0.2f, 0.35f}};
    // The arch is drawn from its own base line and lifted to the wall tops at 3.2. Its crown is at
    // 3.8, where the pantograph stands.
    AddAt(b.mesh, Prism(arch, 2.0f * body, look.roof), {0, 3.2f, 0});
    for (float end : {-1.0f, 1.0f}) {
        const float z0 = end * body;
        const float z1 = end * (hl - 0.4f);
        AddRoundedBox(b.mesh, {-1.0f, 1.25f, std::min(z0, z1)}, {1.0f, 2.3f, std::max(z0, z1)}, 0.35f,
                      look.body);
        b.OutsidePane(z0, end, -1.2f, -0.15f, 2.55f, 3.1f, look.window);
        b.OutsidePane(z0, end, 0.15f, 1.2f, 2.55f, 3.1f, look.window);
        // The offset is multiplied by the end's sign, so the lamp sticks out of the hood at the
        // rear as well as at the front.
        AddAt(b.mesh, Cylinder(0.2f, 0.35f, 10, Axis::Z, kLamp), {0, 2.0f, z1 + end * 0.1f});
    }
    b.SidePanel(-body, body, 1.9f, 2.1f, kHw - 0.05f, look.stripe);
    b.WindowRow(-body + 0.3f, body - 0.3f, 4, 2.5f, 3.0f, kHw - 0.05f);
    AddAt(b.mesh, Cylinder(0.1f, 0.5f, 8, Axis::Y, look.stripe), {0.4f, 4.0f, body - 1.0f}); // horn
    b.Pantograph(3.8f, 0.0f, false);
    b.Bogies();
    b.Buffers();
}

// --- Carriage bodies ---------------------------------------------------------------------------

void Coach(Body& b, float top, float chamfer, int windows, float winY0, float winY1) {
    const float hl = b.hl;
    const auto& look = b.look;
    b.Underframe(1.15f);
    AddRoundedBox(b.mesh, {-kHw, 1.1f, -hl + 0.3f}, {kHw, top, hl - 0.3f}, chamfer, look.body);
    // The roof strip sinks 0.12 m into the body and rises 0.08 m above it, so it stays joined to
    // the body where the top edges are rounded off.
    AddRoundedBox(b.mesh, {-1.1f, top - 0.12f, -hl + 0.8f}, {1.1f, top + 0.08f, hl - 0.8f}, 0.05f, look.roof);
    const std::vector<DoorSlot> doors = CarriageDoors(look, hl);
    b.Doorways(doors, kHw);
    b.WindowRow(-hl + 0.8f, hl - 0.8f, windows, winY0, winY1, kHw, doors);
    // The stripe hangs from the window band: with windows starting at 2.2 it runs from 1.75 to
    // 1.95. Changing the window height moves it too.
    b.SidePanel(-hl + 0.5f, hl - 0.5f, winY0 - 0.45f, winY0 - 0.25f, kHw, look.stripe);
    for (float end : {-1.0f, 1.0f}) {
        AddBox(b.mesh, {-0.55f, 1.15f, end * (hl - 0.3f)}, {0.55f, 3.2f, end * (hl - 0.05f)},
               kUnderframe); // gangway
    }
    b.Bogies();
}

void DoubleDeckCoach(Body& b) {
    const float hl = b.hl;
    const auto& look = b.look;
    // Low floor between the bogies, two rows of windows: the tall commuter silhouette.
    const float bz = DoubleDeckLowFloorEnd(hl);
    AddRoundedBox(b.mesh, {-kHw, 0.7f, -bz}, {kHw, 4.4f, bz}, 0.35f, look.body);
    for (float end : {-1.0f, 1.0f}) {
        // The end sections have their floor at 1.1 instead of 0.7 to clear the bogies. At the rear
        // a is greater than c, hence the min and max below.
        const float a = end * bz;
        const float c = end * (hl - 0.3f);
        AddRoundedBox(b.mesh, {-kHw, 1.1f, std::min(a, c)}, {kHw, 4.1f, std::max(a, c)}, 0.3f, look.body);
        b.WindowRow(std::min(a, c) + 0.4f, std::max(a, c) - 0.4f, 2, 2.5f, 3.3f, kHw);
        AddBox(b.mesh, {-0.55f, 1.15f, end * (hl - 0.3f)}, {0.55f, 3.2f, end * (hl - 0.05f)}, kUnderframe);
    }
    AddRoundedBox(b.mesh, {-1.1f, 4.3f, -bz + 0.3f}, {1.1f, 4.48f, bz - 0.3f}, 0.05f, look.roof);
    const std::vector<DoorSlot> doors = CarriageDoors(look, hl);
    b.Doorways(doors, kHw);
    b.WindowRow(-bz + 0.2f, bz - 0.2f, 6, 1.2f, 2.0f, kHw, doors);
    // Doors are left out of this call on purpose of height: they reach from 0.75 to 2.85 and this
    // row starts at 2.9. WindowRow does not compare heights and would otherwise drop windows that
    // are free.
    b.WindowRow(-bz + 0.2f, bz - 0.2f, 6, 2.9f, 3.7f, kHw);
    b.SidePanel(-bz, bz, 2.3f, 2.55f, kHw, look.stripe);
    b.Bogies();
}

void VintageCoach(Body& b, bool clerestory) {
    const float hl = b.hl;
    const auto& look = b.look;
    // Must give the same wall as the width CarriageDoors picks by kind: Steam comes here with the
    // clerestory, Classic without it.
    const float hw = clerestory ? kHw : kHw - 0.05f;
    b.Underframe(1.2f);
    AddBox(b.mesh, {-hw, 1.2f, -hl + 0.5f}, {hw, 3.3f, hl - 0.5f}, look.body);
    if (clerestory) {
        // A raised lantern along the roof with its own little windows.
        AddAt(b.mesh,
              Prism({{-hw, 0}, {hw, 0}, {hw - 0.3f, 0.3f}, {-hw + 0.3f, 0.3f}}, 2 * hl - 1.0f, look.roof),
              {0, 3.3f, 0});
        AddBox(b.mesh, {-0.65f, 3.6f, -hl + 1.0f}, {0.65f, 3.9f, hl - 1.0f}, look.roof);
        // These windows sit on the lantern's own walls at 0.65, so that half width is passed
        // instead of the body's.
        b.WindowRow(-hl + 1.2f, hl - 1.2f, 10, 3.65f, 3.82f, 0.65f);
        AddBox(b.mesh, {-0.75f, 3.9f, -hl + 0.9f}, {0.75f, 3.96f, hl - 0.9f}, Shade(look.roof, 0.8f));
    } else {
        // A smooth arched roof and open end balconies with railings.
        const std::vector<glm::vec2> arch{{-hw, 0.0f},   {hw, 0.0f},     {hw - 0.15f, 0.3f},
                                          {0.9f, 0.55f}, {-0.9f, 0.55f}, {-hw + 0.15f, 0.3f}};
        AddAt(b.mesh, Prism(arch, 2 * hl - 0.6f, look.roof), {0, 3.3f, 0});
        for (float end : {-1.0f, 1.0f}) {
            const float z = end * (hl - 0.25f);
            for (float x : {-hw + 0.05f, hw - 0.05f}) {
                b.mesh.Append(Beam({x, 1.2f, z}, {x, 2.3f, z}, 0.05f, look.stripe));
            }
            b.mesh.Append(Beam({-hw + 0.05f, 2.25f, z}, {hw - 0.05f, 2.25f, z}, 0.05f, look.stripe));
        }
    }
    const std::vector<DoorSlot> doors = CarriageDoors(look, hl);
    b.Doorways(doors, hw);
    b.WindowRow(-hl + 0.8f, hl - 0.8f, 12, 2.3f, 3.0f, hw, doors);
    b.SidePanel(-hl + 0.5f, hl - 0.5f, 1.5f, 1.6f, hw, look.stripe);
    b.SidePanel(-hl + 0.5f, hl - 0.5f, 3.1f, 3.2f, hw, look.stripe);
    b.Bogies();
    b.Buffers(1.0f);
}

void ContainerWagon(Body& b) {
    const float hl = b.hl;
    const auto& look = b.look;
    AddBox(b.mesh, {-kHw + 0.1f, 0.95f, -hl + 0.2f}, {kHw - 0.1f, 1.3f, hl - 0.2f}, kUnderframe);
    // Two short containers with a gap between them: the gap is what tells a wagon from a coach.
    for (float end : {-1.0f, 1.0f}) {
        // For both containers c0 is the lower z, as the rib loop and the end faces below need. The
        // inner ends at ±0.6 leave a gap of 1.2 m.
        const float c0 = end > 0 ? 0.6f : -hl + 0.8f;
        const float c1 = end > 0 ? hl - 0.8f : -0.6f;
        const glm::vec4 colour = end > 0 ? look.body : Shade(look.body, 0.85f);
        AddBox(b.mesh, {-1.25f, 1.3f, c0}, {1.25f, 3.9f, c1}, colour);
        AddBox(b.mesh, {-1.2f, 3.9f, c0 + 0.05f}, {1.2f, 3.95f, c1 - 0.05f}, look.roof);
        // Corrugation ribs, so a plain box reads as a container.
        for (float z = c0 + 0.3f; z < c1 - 0.3f; z += 0.6f) {
            b.SidePanel(z, z + 0.12f, 1.4f, 3.8f, 1.25f, Shade(colour, 0.8f), 0.03f);
        }
        // At 0.04 m proud the panel covers the ribs, which stand out only 0.03 m.
        b.SidePanel(c0 + 0.5f, c0 + 2.5f, 3.0f, 3.5f, 1.25f, look.stripe, 0.04f); // maker's panel
        for (float face : {c0, c1}) {
            // The exact comparison works because the loop value is a copy of c0. It holds as long
            // as the container has some length.
            const float facing = face == c0 ? -1.0f : 1.0f;
            b.EndPanel(face, facing, -1.2f, -0.05f, 1.35f, 3.85f, Shade(colour, 0.9f));
            b.EndPanel(face, facing, 0.05f, 1.2f, 1.35f, 3.85f, Shade(colour, 0.9f));
        }
    }
    b.Bogies();
    b.Buffers();
}

// Counted back from the front in steps of 1.7 m, slightly more than the 1.6 m tread diameter
// LocomotiveLayout gives these wheels. For hl = 10 they stand at 6.7, 5.0 and 3.3.
std::vector<float> SteamWheelZs(float hl) {
    return {hl - 3.3f, hl - 5.0f, hl - 6.7f};
}

// --- Cabs --------------------------------------------------------------------------------------

const glm::vec4 kCabWall{0.36f, 0.37f, 0.38f, 1.0f};
const glm::vec4 kCabFloor{0.2f, 0.2f, 0.21f, 1.0f};
const glm::vec4 kCabFrame{0.08f, 0.08f, 0.09f, 1.0f};
const glm::vec4 kDesk{0.24f, 0.25f, 0.27f, 1.0f};
const glm::vec4 kDial{0.05f, 0.06f, 0.07f, 1.0f};

// The readouts stand on a console this far ahead of the eye; its top stays this far below the
// eye line, which keeps it under the view of the line (and clear of the on-screen controls).
constexpr float kConsoleAhead = 0.8f;
constexpr float kConsoleDepth = 0.14f;
// At 0.8 m ahead, a drop of 0.22 m puts the console's top about 15 degrees below the driver's
// level gaze.
constexpr float kConsoleBelowEye = 0.22f;

// A cab seen from the driver's seat. The windscreen opening has a level bottom edge and a level top
// edge; the top may lie nearer the driver than the bottom (a raked screen).
struct CabShape {
    // Positions are in the vehicle's own coordinates. The eye must lie between the back wall and
    // the screen, since the walls are turned towards it and the desk and console are measured from
    // it.
    glm::vec3 eye{0.0f};
    float bottomY = 0.0f, bottomZ = 0.0f, bottomX0 = 0.0f, bottomX1 = 0.0f;
    float topY = 0.0f, topZ = 0.0f, topX0 = 0.0f, topX1 = 0.0f;
    float halfWidth = 1.3f;
    float floor = 1.5f;
    float ceiling = 3.8f;
    float back = 0.0f;
};

// An upright screen in a front wall whose inside face is at `front`.
CabShape UprightCab(glm::vec3 eye, float front, float x0, float x1, float y0, float y1, float floor,
                    float ceiling, float back) {
    CabShape c;
    c.eye = eye;
    c.bottomY = y0;
    c.topY = y1;
    c.bottomZ = c.topZ = front;
    c.bottomX0 = c.topX0 = x0;
    c.bottomX1 = c.topX1 = x1;
    // Several bodies are only kHw - 0.05 wide, so the 0.1 keeps the cab's side walls inside them
    // as well.
    c.halfWidth = kHw - 0.1f;
    c.floor = floor;
    c.ceiling = ceiling;
    c.back = back;
    return c;
}

// Gives each kind's cab in numbers that follow its body function: the wall just behind the outer
// face and the opening at the edges of the outer panes. If they drift apart, the driver looks at
// the back of a wall or at a frame that does not match the glass.
CabShape CabOf(const TrainLook& look) {
    const float hl = 0.5f * ClampedLength(look);
    constexpr float kInside = 0.03f; // the cab's walls sit just inside the outer faces
    switch (look.kind) {
    case TrainKind::Diesel: {
        const float front = hl - 2.6f - kInside;
        // The body has two panes with a 0.2 m bar between them; the opening spans both, from -1.2
        // to 1.2.
        return UprightCab({0.0f, 3.35f, front - 1.0f}, front, -1.2f, 1.2f, 2.95f, 3.75f, 1.85f, 3.9f,
                          hl - 5.1f);
    }
    case TrainKind::Electric: {
        const float front = hl - 0.4f - kInside;
        return UprightCab({0.0f, 2.95f, front - 0.95f}, front, -1.15f, 1.15f, 2.6f, 3.45f, 1.5f, 3.75f,
                          front - 2.4f);
    }
    case TrainKind::Steam: {
        // The boiler fills the middle; the driver looks ahead past its side, as on a real footplate.
        const float tender1 = -hl + 0.3f + 0.3f * 2.0f * hl;
        const float front = tender1 + 2.8f - kInside;
        return UprightCab({1.15f, 3.15f, front - 0.9f}, front, 0.35f, 1.33f, 2.75f, 3.5f, 1.6f, 3.65f,
                          tender1 + 0.3f);
    }
    case TrainKind::HighSpeed: {
        // The screen lies along the nose's upper face, the same edges the outside glass uses.
        const float nose0 = hl - 7.0f;
        // These numbers are HighSpeedLoco's glass worked out: the nose's top falls by 2.25 from
        // 3.55, plus the 0.03 m lift. Taking off kInside puts the opening that much below the
        // outer glass. At the lower edge, t = 0.55, y is 2.31.
        const auto edge = [&](float t, float& y, float& z, float& halfX) {
            y = 3.58f - 2.25f * t - kInside;
            z = nose0 + 6.8f * t;
            halfX = glm::mix(kHw - 0.1f, 0.45f, t) * 0.8f;
        };
        CabShape c;
        float half = 0.0f;
        edge(kNoseGlassBottom, c.bottomY, c.bottomZ, half);
        c.bottomX0 = -half;
        c.bottomX1 = half;
        edge(kNoseGlassTop, c.topY, c.topZ, half);
        c.topX0 = -half;
        c.topX1 = half;
        c.eye = {0.0f, 3.15f, nose0 + 0.2f};
        c.halfWidth = kHw - 0.2f;
        c.floor = 1.2f;
        c.ceiling = 3.45f;
        c.back = nose0 - 1.5f;
        return c;
    }
    case TrainKind::Freight: {
        const float front = 1.6f - kInside;
        return UprightCab({0.0f, 3.75f, front - 0.9f}, front, -1.0f, 1.0f, 3.2f, 4.1f, 2.3f, 4.15f, -1.5f);
    }
    case TrainKind::Metro: {
        const float front = hl - 0.2f - kInside;
        return UprightCab({0.0f, 2.4f, front - 0.9f}, front, -1.2f, 1.2f, 1.9f, 3.0f, 1.05f, 3.3f,
                          front - 2.0f);
    }
    case TrainKind::Classic: {
        const float front = hl - 3.0f - kInside;
        return UprightCab({0.0f, 2.85f, front - 1.0f}, front, -1.2f, 1.2f, 2.55f, 3.1f, 1.4f, 3.15f,
                          front - 2.5f);
    }
    }
    // Reached only by a kind that has no case above; it gives the default shape, whose screen has
    // no size.
    return {};
}

// Both LocomotiveLayout and BuildCabInterior call this, so the readouts and the dark dials behind
// them line up. The face is the side of the console nearest the driver.
CabSlots SlotsOf(const CabShape& c) {
    CabSlots slots;
    slots.eye = c.eye;
    const float face = c.eye.z + kConsoleAhead;
    const float y = c.eye.y - kConsoleBelowEye - 0.07f;
    slots.speed = {c.eye.x - 0.1f, y, face};
    // The speed slot is the middle of its readout, but the power slot is the bar's lower left
    // corner. Taking off half the bar's height centres it on the same line as the speed.
    slots.power = {c.eye.x + 0.03f, y - 0.5f * slots.powerHeight, face};
    return slots;
}

// A wall of the cab, turned to face the driver so that only the inside shows it.
void Inward(MeshBuilder& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 eye) {
    // The point handed over is the eye mirrored through the wall's centre. Facing away from it
    // means facing the eye, whichever order the corners come in. The eye must not lie in the
    // wall's own plane.
    const glm::vec3 centre = 0.25f * (a + b + c + d);
    m.AddQuadFacingAway(a, b, c, d, centre + (centre - eye));
}

MeshData BuildCabInterior(const CabShape& c) {
    const float hw = c.halfWidth;
    const glm::vec3 eye = c.eye;
    MeshBuilder walls(kCabWall);
    // Round the opening: below it, beside it, above it.
    Inward(walls, {-hw, c.floor, c.bottomZ}, {hw, c.floor, c.bottomZ}, {hw, c.bottomY, c.bottomZ},
           {-hw, c.bottomY, c.bottomZ}, eye);
    // The pieces beside the opening use both edges' depths, so with a raked screen they lean along
    // with it.
    Inward(walls, {-hw, c.bottomY, c.bottomZ}, {c.bottomX0, c.bottomY, c.bottomZ}, {c.topX0, c.topY, c.topZ},
           {-hw, c.topY, c.topZ}, eye);
    Inward(walls, {c.bottomX1, c.bottomY, c.bottomZ}, {hw, c.bottomY, c.bottomZ}, {hw, c.topY, c.topZ},
           {c.topX1, c.topY, c.topZ}, eye);
    Inward(walls, {-hw, c.topY, c.topZ}, {hw, c.topY, c.topZ}, {hw, c.ceiling, c.topZ},
           {-hw, c.ceiling, c.topZ}, eye);
    // Side walls, the back wall and the ceiling close the cab so no outer face shows from inside.
    for (float x : {-hw, hw}) {
        Inward(walls, {x, c.floor, c.back}, {x, c.floor, c.topZ}, {x, c.ceiling, c.topZ},
               {x, c.ceiling, c.back}, eye);
        // With a raked screen the side walls above end at the top edge's depth, and this piece
        // fills the space from there forward under the slope. An upright screen has both edges at
        // one depth, so the piece would have no area.
        if (c.bottomZ > c.topZ + 0.01f) {
            Inward(walls, {x, c.floor, c.topZ}, {x, c.floor, c.bottomZ}, {x, c.bottomY, c.bottomZ},
                   {x, c.topY, c.topZ}, eye);
        }
    }
    Inward(walls, {-hw, c.floor, c.back}, {hw, c.floor, c.back}, {hw, c.ceiling, c.back},
           {-hw, c.ceiling, c.back}, eye);
    Inward(walls, {-hw, c.ceiling, c.back}, {hw, c.ceiling, c.back}, {hw, c.ceiling, c.topZ},
           {-hw, c.ceiling, c.topZ}, eye);
    // The colour applies to the quads added after it, so the floor has to come after the walls and
    // the ceiling.
    walls.SetColour(kCabFloor);
    Inward(walls, {-hw, c.floor, c.back}, {hw, c.floor, c.back}, {hw, c.floor, c.bottomZ},
           {-hw, c.floor, c.bottomZ}, eye);
    MeshData mesh = walls.Take();

    // The windscreen's frame overlaps the opening's edges a little.
    const glm::vec3 bl{c.bottomX0, c.bottomY, c.bottomZ}, br{c.bottomX1, c.bottomY, c.bottomZ};
    const glm::vec3 tl{c.topX0, c.topY, c.topZ}, tr{c.topX1, c.topY, c.topZ};
    // The pairs go round the opening corner to corner, so each beam ends where the next begins.
    for (const auto& [a, b] : {std::pair{bl, br}, std::pair{br, tr}, std::pair{tr, tl}, std::pair{tl, bl}}) {
        mesh.Append(Beam(a, b, 0.07f, kCabFrame));
    }

    // The desk runs to the screen under the driver's hands; the console with the readouts stands on it.
    const float deskTop = std::min(c.bottomY - 0.04f, eye.y - 0.3f);
    // The desk starts 0.1 m nearer the driver than the console and so forms a small ledge in front
    // of it. Its top stays at least 0.04 m under the opening; for the diesel it is 2.91.
    const float deskFrom = eye.z + kConsoleAhead - 0.1f;
    AddBox(mesh, {-hw + 0.05f, c.floor, deskFrom}, {hw - 0.05f, deskTop, c.bottomZ - 0.01f}, kDesk);
    const float face = eye.z + kConsoleAhead;
    const float consoleTop = eye.y - kConsoleBelowEye;
    // The console starts 0.01 m inside the desk, which leaves no slit between them. It is set
    // round the eye's x, so in the steam cab it moves to the side with the driver.
    AddBox(mesh, {eye.x - 0.24f, deskTop - 0.01f, face}, {eye.x + 0.27f, consoleTop, face + kConsoleDepth},
           kDesk);
    const CabSlots slots = SlotsOf(c);
    // Dark faces behind the speed digits and the power bar, so both read at a glance.
    AddBox(mesh, {slots.speed.x - 0.1f, slots.speed.y - 0.05f, face - 0.004f},
           {slots.speed.x + 0.1f, slots.speed.y + 0.05f, face}, kDial);
    // The dial leaves a thin dark border round the full length and height of the bar, measured
    // from the slot's lower left corner.
    AddBox(mesh, {slots.power.x - 0.01f, slots.power.y - 0.012f, face - 0.004f},
           {slots.power.x + slots.powerLength + 0.01f, slots.power.y + slots.powerHeight + 0.012f, face},
           kDial);
    return mesh;
}

} // namespace

// Must get the same look as Locomotive for the parts to fit. The headlight heights equal those of
// the lamps drawn on each body. Doors are filled in for the metro only, as the other locomotive
// bodies have no doorways.
TrainLayout LocomotiveLayout(const TrainLook& look) {
    TrainLayout layout;
    layout.length = ClampedLength(look);
    const float hl = 0.5f * layout.length;
    switch (look.kind) {
    case TrainKind::Steam: {
        // Big coupled driving wheels under the boiler, a leading pony axle and tender axles.
        layout.wheels = AxlePairs(SteamWheelZs(hl), 0.8f);
        // These smaller axles are one ahead of the driving wheels and two under the tender. They
        // are added to the same list, after the driving wheels.
        for (const WheelSlot& w : AxlePairs({hl - 1.4f, -hl + 1.2f, -hl + 2.6f}, 0.45f)) {
            layout.wheels.push_back(w);
        }
        layout.headlight = {0, 3.3f, hl - 0.2f};
        break;
    }
    case TrainKind::HighSpeed:
        layout.wheels = BogieWheels(hl);
        layout.headlight = {0, 1.1f, hl - 0.2f};
        break;
    case TrainKind::Metro:
        layout.wheels = BogieWheels(hl, 0.42f);
        layout.doors = CarriageDoors(look, hl);
        layout.headlight = {0, 1.5f, hl - 0.1f};
        break;
    case TrainKind::Diesel:
        layout.wheels = BogieWheels(hl);
        layout.headlight = {0, 2.5f, hl - 0.4f};
        break;
    case TrainKind::Electric:
        layout.wheels = BogieWheels(hl);
        layout.headlight = {0, 2.0f, hl - 0.3f};
        break;
    case TrainKind::Freight:
        layout.wheels = BogieWheels(hl);
        layout.headlight = {0, 2.2f, hl - 0.4f};
        break;
    case TrainKind::Classic:
        layout.wheels = BogieWheels(hl);
        layout.headlight = {0, 2.0f, hl - 0.2f};
        break;
    }
    // Done after the switch because each kind has a cab, and its slots depend on the same clamped
    // length.
    layout.cab = SlotsOf(CabOf(look));
    return layout;
}

// Follows the bodies Carriage builds: bogies for each kind, the smaller wheels for the metro, and
// no doors for freight. The cab slots keep their default values.
TrainLayout CarriageLayout(const TrainLook& look) {
    TrainLayout layout;
    layout.length = ClampedLength(look);
    const float hl = 0.5f * layout.length;
    layout.wheels = BogieWheels(hl, look.kind == TrainKind::Metro ? 0.42f : 0.46f);
    layout.doors = CarriageDoors(look, hl);
    layout.headlight = {0, 1.0f, hl};
    return layout;
}

MeshData Locomotive(const TrainLook& look) {
    Body b{MeshData{}, look, 0.5f * ClampedLength(look)};
    switch (look.kind) {
    case TrainKind::Diesel:
        DieselLoco(b);
        break;
    case TrainKind::Electric:
        ElectricLoco(b);
        break;
    case TrainKind::Steam:
        SteamLoco(b);
        break;
    case TrainKind::HighSpeed:
        HighSpeedLoco(b);
        break;
    case TrainKind::Freight:
        FreightLoco(b);
        break;
    case TrainKind::Metro:
        MetroCar(b, true);
        break;
    case TrainKind::Classic:
        ClassicLoco(b);
        break;
    }
    // The mesh is a member of a local object, which the language does not move out by itself on
    // return; without the move the whole mesh would be copied.
    return std::move(b.mesh);
}

MeshData CabInterior(const TrainLook& look) {
    return BuildCabInterior(CabOf(look));
}

MeshData Windscreen(const TrainLook& look) {
    const CabShape c = CabOf(look);
    // Pale and nearly clear: the driver should see the sky as sky through it.
    MeshBuilder glass(glm::vec4(0.8f, 0.9f, 1.0f, 1.0f));
    // Turned away from the eye, opposite to the cab walls, and set exactly in the opening that
    // BuildCabInterior leaves between them.
    glass.AddQuadFacingAway({c.bottomX0, c.bottomY, c.bottomZ}, {c.bottomX1, c.bottomY, c.bottomZ},
                            {c.topX1, c.topY, c.topZ}, {c.topX0, c.topY, c.topZ}, c.eye);
    return glass.Take();
}

// The coach type follows the locomotive's kind. Diesel and high-speed share Coach and differ in
// roof height, edge rounding and windows: 3.9 m with 8 windows against 3.55 m with 12.
MeshData Carriage(const TrainLook& look) {
    Body b{MeshData{}, look, 0.5f * ClampedLength(look)};
    switch (look.kind) {
    case TrainKind::Diesel:
        Coach(b, 3.9f, 0.25f, 8, 2.2f, 3.1f);
        break;
    case TrainKind::Electric:
        DoubleDeckCoach(b);
        break;
    case TrainKind::Steam:
        VintageCoach(b, true);
        break;
    case TrainKind::HighSpeed:
        Coach(b, 3.55f, 0.5f, 12, 2.1f, 2.75f);
        break;
    case TrainKind::Freight:
        ContainerWagon(b);
        break;
    case TrainKind::Metro:
        MetroCar(b, false);
        break;
    case TrainKind::Classic:
        VintageCoach(b, false);
        break;
    }
    return std::move(b.mesh);
}

// The wheel is centred on the origin with its axle along X, so it rolls by turning about X and can
// be placed straight on a WheelSlot's position.
MeshData Wheel(float radius, float width, glm::vec4 colour, glm::vec4 markColour) {
    MeshData mesh = Cylinder(radius, width, 16, Axis::X, colour);
    // A flange ridge round the middle of the tread keeps the wheel the same from both sides, so left
    // and right wheels need no mirroring.
    AddAt(mesh, Cylinder(radius * 1.08f, width * 0.3f, 16, Axis::X, colour), {0, 0, 0});
    const float face = 0.5f * width;
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side > 0 ? face : -face - 0.01f;
        const float x1 = side > 0 ? face + 0.01f : -face;
        // The lower limit keeps the spokes visible on very small wheels: below a radius of about
        // 0.083 the share would fall under 0.01.
        const float bar = std::max(radius * 0.12f, 0.01f);
        // Three spokes, and a crank pin at the end of one of them: its position tells the angle.
        for (int i = 0; i < 3; ++i) {
            // Each beam runs through the hub to both sides, so steps of 60 degrees over half a
            // turn give six arms.
            const float a = glm::pi<float>() * static_cast<float>(i) / 3.0f;
            const glm::vec3 dir(0.0f, std::cos(a), std::sin(a));
            MeshData spoke = Beam(glm::vec3(0.5f * (x0 + x1), 0, 0) - dir * radius * 0.85f,
                                  glm::vec3(0.5f * (x0 + x1), 0, 0) + dir * radius * 0.85f, bar, markColour);
            mesh.Append(spoke);
        }
        AddBox(mesh, {x0 - side * 0.005f, radius * 0.55f, -bar}, {x1 + side * 0.02f, radius * 0.8f, bar},
               glm::vec4(0.8f, 0.15f, 0.1f, 1.0f));
        AddAt(mesh, Cylinder(radius * 0.2f, 0.01f, 10, Axis::X, markColour),
              {0.5f * (x0 + x1) + side * 0.005f, 0, 0});
    }
    return mesh;
}

// A plain cylinder with 10 sides instead of 16 and no spokes. Its radius lies between the tread
// and the flange of Wheel, at 1.04 against 1 and 1.08, so the outline hardly changes when one
// replaces the other.
MeshData FarWheel(float radius, float width, glm::vec4 colour) {
    return Cylinder(radius * 1.04f, width, 10, Axis::X, colour);
}

// The origin is at the middle of the bottom edge, with the leaf's width along z. Glass on both
// faces lets the same leaf serve either side of a train.
MeshData DoorLeaf(float width, float height, glm::vec4 colour, glm::vec4 windowColour) {
    MeshData mesh;
    const float t = 0.04f;
    AddBox(mesh, {-0.5f * t, 0.0f, -0.5f * width}, {0.5f * t, height, 0.5f * width}, colour);
    // The border is at most a fifth of the width on each side, so at least 60 % stays glass. A 0.7
    // m leaf gets 0.12, a 0.375 m leaf 0.075.
    const float inset = std::min(0.12f, 0.2f * width);
    const float y0 = 0.55f * height;
    const float y1 = 0.9f * height;
    AddBox(mesh, {0.5f * t, y0, -0.5f * width + inset}, {0.5f * t + kTrainProud, y1, 0.5f * width - inset},
           windowColour);
    AddBox(mesh, {-0.5f * t - kTrainProud, y0, -0.5f * width + inset}, {-0.5f * t, y1, 0.5f * width - inset},
           windowColour);
    return mesh;
}

} // namespace models
