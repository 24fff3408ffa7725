#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace engine::meshes {

/// Collects flat-shaded faces into a MeshData. Every face gets its own vertices so that low-poly
/// shapes keep hard edges, and faces too small to see are dropped so no degenerate triangle is
/// ever emitted.
class MeshBuilder {
public:
    explicit MeshBuilder(glm::vec4 colour = glm::vec4(1.0f)) : colour_(colour) {}

    void SetColour(glm::vec4 colour) { colour_ = colour; }
    glm::vec4 Colour() const { return colour_; }

    /// Adds a planar convex polygon whose points run counter-clockwise seen from the side the face
    /// looks at. Returns false (and adds nothing) when the polygon has no area.
    bool AddPolygon(std::span<const glm::vec3> points);
    bool AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    bool AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);

    /// Adds a planar convex polygon in either winding, turned so that it faces away from `inside`.
    /// Convex solids are built this way without having to get every winding right by hand.
    bool AddPolygonFacingAway(std::span<const glm::vec3> points, glm::vec3 inside);
    bool AddQuadFacingAway(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside);

    /// Adds one vertex with an explicit normal (for smooth surfaces) and returns its index.
    std::uint32_t AddVertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv = glm::vec2(0.0f));
    /// Adds a triangle of existing vertices unless it has no area.
    bool AddIndexedTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    /// Appends a finished mesh under a transform.
    void Append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f)) {
        mesh_.Append(other, transform);
    }

    const MeshData& Mesh() const { return mesh_; }
    MeshData Take() { return std::move(mesh_); }

private:
    MeshData mesh_;
    glm::vec4 colour_;
};

/// Area below which a triangle counts as degenerate (square metres); far under anything visible.
/// Slivers whose area is tiny next to their longest edge are dropped as well.
inline constexpr float kMinTriangleArea = 1e-7f;

} // namespace engine::meshes
