/*
 * Builds simple closed solids and returns each as mesh data in a single colour. A function works
 * out corner points from the sizes it is given, hands the faces to a MeshBuilder and returns the
 * mesh that comes out. Except in BoxBetween, which spells out its winding by hand, faces go in
 * with a point inside the solid and are turned away from it, so corners must run round a face in
 * order, but either way round will do. Box, Cylinder and Cone only forward to the more general
 * shapes.
 */
#include "engine/render/meshes/primitives.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/meshes/mesh_builder.h"

namespace engine::meshes {

namespace {

// Rotation that takes the Y axis, along which round shapes are built, onto `axis`.
glm::mat4 AxisFromY(Axis axis) {
    // Both turns keep the sign of the axis: -90 degrees about Z takes +Y to +X, and +90 degrees
    // about X takes +Y to +Z. The end radius of a tapered cylinder thus lands on the positive end
    // whichever axis is chosen.
    switch (axis) {
    case Axis::X:
        return glm::rotate(glm::mat4(1.0f), -glm::half_pi<float>(), glm::vec3(0, 0, 1));
    case Axis::Z:
        return glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(1, 0, 0));
    case Axis::Y:
        break;
    }
    return glm::mat4(1.0f);
}

} // namespace

MeshData Box(glm::vec3 size, glm::vec4 colour) {
    return BoxBetween(-0.5f * size, 0.5f * size, colour);
}

MeshData BoxBetween(glm::vec3 min, glm::vec3 max, glm::vec4 colour) {
    // Sorting each component lets callers pass any two opposite corners, and lets Box take a
    // negative size. The fixed windings below face outwards only while lo is not above hi.
    const glm::vec3 lo = glm::min(min, max);
    const glm::vec3 hi = glm::max(min, max);
    MeshBuilder b(colour);
    // Corners 0 to 3 go round the face at lo.z and 4 to 7 repeat them at hi.z, so c[i + 4] lies
    // straight across from c[i].
    const glm::vec3 c[8] = {
        {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
        {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z},
    };
    // Each quad runs counter-clockwise seen from outside. Here c0 to c3 is +Y and c0 to c2 is
    // +X+Y, whose cross product points to -Z.
    b.AddQuad(c[0], c[3], c[2], c[1]); // -Z
    b.AddQuad(c[4], c[5], c[6], c[7]); // +Z
    b.AddQuad(c[0], c[4], c[7], c[3]); // -X
    b.AddQuad(c[1], c[2], c[6], c[5]); // +X
    b.AddQuad(c[0], c[1], c[5], c[4]); // -Y
    b.AddQuad(c[3], c[7], c[6], c[2]); // +Y
    return b.Take();
}

MeshData TaperedCylinder(float radiusStart, float radiusEnd, float length, int segments, Axis axis,
                         glm::vec4 colour) {
    segments = std::max(segments, 3);
    const float y0 = -0.5f * length;
    const float y1 = 0.5f * length;
    const glm::vec3 inside(0.0f);
    MeshBuilder b(colour);
    std::vector<glm::vec3> bottom;
    std::vector<glm::vec3> top;
    for (int i = 0; i < segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
        bottom.push_back(dir * radiusStart + glm::vec3(0, y0, 0));
        top.push_back(dir * radiusEnd + glm::vec3(0, y1, 0));
    }
    // The ring stores no repeated end point, so the modulo closes it: with 8 segments, side 7
    // joins point 7 to point 0.
    for (std::size_t i = 0; i < bottom.size(); ++i) {
        const std::size_t j = (i + 1) % bottom.size();
        b.AddQuadFacingAway(bottom[i], bottom[j], top[j], top[i], inside);
    }
    // A ring of radius 0 has all its points in one place, so its cap has no area and the side
    // quads narrow to triangles.
    b.AddPolygonFacingAway(bottom, inside);
    b.AddPolygonFacingAway(top, inside);
    MeshData result;
    result.Append(b.Mesh(), AxisFromY(axis));
    return result;
}

MeshData Cylinder(float radius, float length, int segments, Axis axis, glm::vec4 colour) {
    return TaperedCylinder(radius, radius, length, segments, axis, colour);
}

MeshData Cone(float radius, float height, int segments, glm::vec4 colour) {
    MeshData result;
    // The cylinder is centred, so a height of 2 spans y = -1 to 1; lifting it by half the height
    // puts the base at 0 and the apex at 2.
    result.Append(TaperedCylinder(radius, 0.0f, height, segments, Axis::Y, colour),
                  glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.5f * height, 0)));
    return result;
}

MeshData Sphere(float radius, int rings, int segments, glm::vec4 colour) {
    // At least one ring must lie between the poles; with a single step both rows would be poles
    // and there would be no surface.
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    auto point = [&](int ring, int seg) {
        // Poles exactly on the axis: sin(pi) is not quite zero in floats, which would leave slivers.
        if (ring == 0 || ring == rings) {
            return glm::vec3(0.0f, ring == 0 ? radius : -radius, 0.0f);
        }
        // Rings count down from the +Y pole: with 4 rings, ring 1 is at 45 degrees and ring 2 is
        // the equator.
        const float polar = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(rings);
        const float azimuth = glm::two_pi<float>() * static_cast<float>(seg) / static_cast<float>(segments);
        return radius * glm::vec3(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                                  std::sin(polar) * std::sin(azimuth));
    };
    MeshBuilder b(colour);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // Quads touching a pole collapse to triangles; the builder drops the empty half.
            b.AddQuadFacingAway(point(r, s), point(r, s + 1), point(r + 1, s + 1), point(r + 1, s),
                                glm::vec3(0.0f));
        }
    }
    return b.Take();
}

MeshData ChamferedBox(glm::vec3 size, float chamfer, glm::vec4 colour) {
    const glm::vec3 h = 0.5f * glm::abs(size);
    // A larger chamfer would push corner points past the centre: size (2, 1, 4) allows at most
    // 0.5.
    const float c = std::clamp(chamfer, 0.0f, std::min({h.x, h.y, h.z}));
    // Each corner is cut by a triangle; its three points sit on the three faces meeting there.
    auto corner = [&](int axisOnFace, glm::vec3 sign) {
        // All three coordinates are pulled in, then the one across the face goes back out. With h
        // = (1, 1, 1) and c = 0.25, axis 0 gives (1, 0.75, 0.75) before the signs are applied.
        glm::vec3 p = h - glm::vec3(c);
        p[axisOnFace] = h[axisOnFace];
        return p * sign;
    };
    MeshBuilder b(colour);
    const glm::vec3 inside(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (float s : {-1.0f, 1.0f}) {
            // Main face.
            std::array<glm::vec3, 4> face;
            // The sign pairs walk round the face; a zigzag order would make the polygon cross
            // itself.
            const float su[4] = {-1, 1, 1, -1};
            const float sv[4] = {-1, -1, 1, 1};
            for (std::size_t k = 0; k < 4; ++k) {
                glm::vec3 sign(0.0f);
                sign[axis] = s;
                sign[u] = su[k];
                sign[v] = sv[k];
                face[k] = corner(axis, sign);
            }
            b.AddPolygonFacingAway(face, inside);
        }
        // Bevels along the edges parallel to `axis`.
        for (float su : {-1.0f, 1.0f}) {
            for (float sv : {-1.0f, 1.0f}) {
                // lo and hi hold signs, not positions, for the two ends of one edge. The bevel
                // joins the points that corner() puts on the u face and the v face there; four
                // sign pairs on three axes make the twelve edges.
                glm::vec3 lo(0.0f);
                lo[axis] = -1.0f;
                lo[u] = su;
                lo[v] = sv;
                glm::vec3 hi = lo;
                hi[axis] = 1.0f;
                b.AddQuadFacingAway(corner(u, lo), corner(v, lo), corner(v, hi), corner(u, hi), inside);
            }
        }
    }
    // The three low bits of i choose the signs, so i = 5 gives (+, -, +).
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        const glm::vec3 tri[3] = {corner(0, sign), corner(1, sign), corner(2, sign)};
        b.AddPolygonFacingAway(tri, inside);
    }
    return b.Take();
}

MeshData Frustum(glm::vec2 backSize, glm::vec2 frontSize, float length, glm::vec2 frontOffset,
                 glm::vec4 colour) {
    const glm::vec2 hb = 0.5f * glm::abs(backSize);
    const glm::vec2 hf = 0.5f * glm::abs(frontSize);
    const glm::vec3 back[4] = {{-hb.x, -hb.y, 0}, {hb.x, -hb.y, 0}, {hb.x, hb.y, 0}, {-hb.x, hb.y, 0}};
    glm::vec3 front[4];
    const glm::vec3 shift(frontOffset, length);
    front[0] = glm::vec3(-hf.x, -hf.y, 0) + shift;
    front[1] = glm::vec3(hf.x, -hf.y, 0) + shift;
    front[2] = glm::vec3(hf.x, hf.y, 0) + shift;
    front[3] = glm::vec3(-hf.x, hf.y, 0) + shift;
    // The mean of the eight corners stays inside even when the front is shifted: length 4 and
    // offset (0, 1) give (0, 0.5, 2).
    glm::vec3 inside(0.0f);
    for (int i = 0; i < 4; ++i) {
        inside += back[i] + front[i];
    }
    inside /= 8.0f;
    MeshBuilder b(colour);
    b.AddPolygonFacingAway(back, inside);
    b.AddPolygonFacingAway(front, inside);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        b.AddQuadFacingAway(back[i], back[j], front[j], front[i], inside);
    }
    return b.Take();
}

MeshData Wedge(glm::vec3 size, glm::vec4 colour) {
    const glm::vec3 h = 0.5f * glm::abs(size);
    const float y = std::abs(size.y);
    const glm::vec3 left[3] = {{-h.x, 0, -h.z}, {-h.x, 0, h.z}, {-h.x, y, -h.z}};
    const glm::vec3 right[3] = {{h.x, 0, -h.z}, {h.x, 0, h.z}, {h.x, y, -h.z}};
    // This is the centroid of the triangular side, moved to x = 0. The middle of the bounding box
    // would lie on the slope itself and could not tell its two sides apart.
    const glm::vec3 inside(0.0f, y / 3.0f, -h.z / 3.0f);
    MeshBuilder b(colour);
    b.AddPolygonFacingAway(left, inside);
    b.AddPolygonFacingAway(right, inside);
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        b.AddQuadFacingAway(left[i], left[j], right[j], right[i], inside);
    }
    return b.Take();
}

MeshData Prism(const std::vector<glm::vec2>& convexOutline, float depth, glm::vec4 colour) {
    MeshBuilder b(colour);
    if (convexOutline.size() < 3) {
        return b.Take();
    }
    const float hz = 0.5f * std::abs(depth);
    std::vector<glm::vec3> back;
    std::vector<glm::vec3> front;
    // The mean of the outline points is inside only because the outline is convex; a concave one
    // could put it outside and turn faces the wrong way.
    glm::vec3 inside(0.0f);
    for (const glm::vec2& p : convexOutline) {
        back.emplace_back(p, -hz);
        front.emplace_back(p, hz);
        inside += glm::vec3(p, 0.0f);
    }
    inside /= static_cast<float>(convexOutline.size());
    b.AddPolygonFacingAway(back, inside);
    b.AddPolygonFacingAway(front, inside);
    for (std::size_t i = 0; i < back.size(); ++i) {
        const std::size_t j = (i + 1) % back.size();
        b.AddQuadFacingAway(back[i], back[j], front[j], front[i], inside);
    }
    return b.Take();
}

} // namespace engine::meshes
