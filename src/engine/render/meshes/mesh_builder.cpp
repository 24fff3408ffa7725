/*
 * Builds a MeshData from faces while filtering out those without usable area. Flat faces all pass
 * through AddPolygon, which computes one normal, adds unshared vertices and fans them into
 * triangles; the facing-away variants only choose the winding first. Smooth surfaces instead add
 * vertices with their own normals and then join them by index. Both routes use the same degeneracy
 * test, and new vertices take the builder's current colour.
 */
#include "engine/render/meshes/mesh_builder.h"

#include <algorithm>
#include <vector>

namespace engine::meshes {

namespace {

// Newell's method: robust for polygons whose first three points happen to be nearly collinear.
glm::vec3 PolygonAreaVector(std::span<const glm::vec3> points) {
    // The result's length is the polygon's area and its direction the normal seen
    // counter-clockwise. The unit square (0,0), (1,0), (1,1), (0,1) sums to 2 along +Z, halved to
    // 1.
    glm::vec3 sum(0.0f);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec3& a = points[i];
        const glm::vec3& b = points[(i + 1) % points.size()];
        sum += glm::cross(a, b);
    }
    return sum * 0.5f;
}

// Too small to see, or a sliver so thin that its normal is rounding noise.
bool Degenerate(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const float area = 0.5f * glm::length(glm::cross(b - a, c - a));
    const float longest = std::max({glm::distance(a, b), glm::distance(b, c), glm::distance(c, a)});
    // The second test scales with size: with a longest edge of 10, anything under 0.001 in area is
    // dropped, which is a height of about 0.0002.
    return area < kMinTriangleArea || area < 1e-5f * longest * longest;
}

} // namespace

bool MeshBuilder::AddPolygon(std::span<const glm::vec3> points) {
    if (points.size() < 3) {
        return false;
    }
    const glm::vec3 area = PolygonAreaVector(points);
    const float areaLength = glm::length(area);
    // Returning before the division keeps a zero area from producing a NaN normal.
    if (areaLength < kMinTriangleArea) {
        return false;
    }
    const glm::vec3 normal = area / areaLength;
    const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
    for (const glm::vec3& p : points) {
        mesh_.vertices.push_back(Vertex{p, normal, colour_, glm::vec2(0.0f)});
    }
    // Fan from the first point; slivers of a fan (collinear points on one edge) are skipped.
    bool any = false;
    // Five points give the triangles (0,1,2), (0,2,3) and (0,3,4), which cover the polygon
    // correctly only if it is convex.
    for (std::uint32_t i = 1; i + 1 < points.size(); ++i) {
        if (Degenerate(points[0], points[i], points[i + 1])) {
            continue;
        }
        mesh_.indices.insert(mesh_.indices.end(), {base, base + i, base + i + 1});
        any = true;
    }
    if (!any) {
        // Takes back the vertices added above, so a false return leaves the mesh unchanged.
        mesh_.vertices.resize(base);
    }
    return any;
}

bool MeshBuilder::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 points[] = {a, b, c};
    return AddPolygon(points);
}

bool MeshBuilder::AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    const glm::vec3 points[] = {a, b, c, d};
    return AddPolygon(points);
}

bool MeshBuilder::AddPolygonFacingAway(std::span<const glm::vec3> points, glm::vec3 inside) {
    if (points.size() < 3) {
        return false;
    }
    glm::vec3 centroid(0.0f);
    for (const glm::vec3& p : points) {
        centroid += p;
    }
    centroid /= static_cast<float>(points.size());
    // The area vector and the direction from `inside` to the face agree when the winding already
    // faces away. A tie, with `inside` in the face's plane, keeps the given order.
    if (glm::dot(PolygonAreaVector(points), centroid - inside) >= 0.0f) {
        return AddPolygon(points);
    }
    std::vector<glm::vec3> reversed(points.rbegin(), points.rend());
    return AddPolygon(reversed);
}

bool MeshBuilder::AddQuadFacingAway(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside) {
    const glm::vec3 points[] = {a, b, c, d};
    return AddPolygonFacingAway(points, inside);
}

std::uint32_t MeshBuilder::AddVertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    // The normal may have any length except zero, which cannot be normalised.
    mesh_.vertices.push_back(Vertex{position, glm::normalize(normal), colour_, uv});
    return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
}

bool MeshBuilder::AddIndexedTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto& v = mesh_.vertices;
    // The indices must come from earlier AddVertex calls, as they are not range-checked. A
    // rejected triangle leaves its vertices in place, so indices held by the caller stay valid.
    if (Degenerate(v[a].position, v[b].position, v[c].position)) {
        return false;
    }
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    return true;
}

} // namespace engine::meshes
