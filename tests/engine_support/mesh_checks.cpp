/*
 * Judges triangle meshes for tests and answers in text, so an empty string means the mesh passed
 * and anything else can go straight into a failure message. Problems goes over the index list, the
 * vertices and then the triangles and gathers what it finds, while InwardFaces stops at its first
 * finding. InwardFaces looks indices up without a range check, so a mesh should pass Problems
 * first.
 */
#include "engine_support/mesh_checks.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace meshtest {

std::string Problems(const engine::MeshData& mesh) {
    std::ostringstream out;
    int reported = 0;
    auto report = [&](const std::string& what) {
        // The counter also rises for findings that are not printed, since the closing count needs
        // them: 8 findings print 5 and then "(3 more)".
        if (reported++ < 5) {
            out << what << "; ";
        }
    };
    if (mesh.indices.empty()) {
        report("no triangles");
    }
    if (mesh.indices.size() % 3 != 0) {
        report("index count not a multiple of 3");
    }
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const auto& v = mesh.vertices[i];
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z)) {
            report("vertex " + std::to_string(i) + " not finite");
        }
        if (std::abs(glm::length(v.normal) - 1.0f) > 1e-3f) {
            report("vertex " + std::to_string(i) + " normal length " + std::to_string(glm::length(v.normal)));
        }
    }
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t ia = mesh.indices[t], ib = mesh.indices[t + 1], ic = mesh.indices[t + 2];
        if (ia >= mesh.vertices.size() || ib >= mesh.vertices.size() || ic >= mesh.vertices.size()) {
            report("triangle " + std::to_string(t / 3) + " index out of range");
            continue;
        }
        const auto& a = mesh.vertices[ia];
        const auto& b = mesh.vertices[ib];
        const auto& c = mesh.vertices[ic];
        const glm::vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
        const float area = 0.5f * glm::length(cross);
        // Negated so that a NaN area, from a corner that is not finite, counts as degenerate too.
        // Skipping the rest also keeps a zero area out of the division below.
        if (!(area > 1e-8f)) {
            report("triangle " + std::to_string(t / 3) + " degenerate");
            continue;
        }
        const glm::vec3 normal = a.normal + b.normal + c.normal;
        // Dividing by twice the area makes the cross product a unit face normal. The limit of 0.2
        // lets smoothed normals lean up to about 78 degrees from the face.
        if (glm::dot(cross / (2.0f * area), glm::normalize(normal)) < 0.2f) {
            report("triangle " + std::to_string(t / 3) + " winding disagrees with its normals");
        }
    }
    if (reported > 5) {
        out << "(" << reported - 5 << " more)";
    }
    return out.str();
}

Bounds BoundsOf(const engine::MeshData& mesh) {
    // Starts inside out so that the first vertex sets both corners; a mesh without vertices
    // returns it that way, min above max.
    Bounds b{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
    for (const auto& v : mesh.vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

std::string InwardFaces(const engine::MeshData& mesh, glm::vec3 inside) {
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const auto& a = mesh.vertices[mesh.indices[t]];
        const auto& b = mesh.vertices[mesh.indices[t + 1]];
        const auto& c = mesh.vertices[mesh.indices[t + 2]];
        const glm::vec3 centroid = (a.position + b.position + c.position) / 3.0f;
        if (glm::dot(a.normal, centroid - inside) <= 0.0f) {
            return "triangle " + std::to_string(t / 3) + " faces inwards";
        }
    }
    return {};
}

} // namespace meshtest
