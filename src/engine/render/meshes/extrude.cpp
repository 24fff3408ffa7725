/*
 * Sweeps a 2D profile along a centreline to make a triangle mesh. The centreline is first cleaned
 * into samples that carry a tangent, a level side vector and the distance travelled. Each profile
 * edge then becomes its own strip of quads over all samples, and a closed profile can get a fan at
 * both ends. Vertices go through a MeshBuilder, which drops triangles without area, so a path or
 * profile with fewer than two usable points yields an empty mesh.
 */
#include "engine/render/meshes/extrude.h"

#include "engine/render/meshes/mesh_builder.h"
#include "engine/render/meshes/path.h"

namespace engine::meshes {

namespace {

// One cross-section's frame: `side` is the profile's x axis, world up its y axis, and `distance`
// the length walked so far, used as uv.x.
struct Sample {
    glm::vec3 position;
    glm::vec3 tangent;
    glm::vec3 side;
    float distance;
};

// Samples with repeated points removed and a tangent averaged over both neighbours, so a
// cross-section on a sampled arc lies exactly on the arc's radius.
std::vector<Sample> FrameSamples(const std::vector<glm::vec3>& centreline) {
    std::vector<glm::vec3> points;
    for (const glm::vec3& p : centreline) {
        // Dropping repeats guarantees that neighbouring points differ, so the tangents below can
        // be normalised.
        if (points.empty() || glm::distance(points.back(), p) > 1e-5f) {
            points.push_back(p);
        }
    }
    std::vector<Sample> samples;
    if (points.size() < 2) {
        return samples;
    }
    // Carried from sample to sample, because a vertical tangent has no level side of its own and
    // takes the previous one.
    glm::vec3 side(1.0f, 0.0f, 0.0f);
    float distance = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec3 prev = points[i == 0 ? 0 : i - 1];
        // Clamping the neighbours at both ends makes the first and last tangents one-sided. In
        // between, the points (0,0,0), (0,0,1), (1,0,1) give the middle one the direction (1,0,1).
        const glm::vec3 next = points[i + 1 == points.size() ? i : i + 1];
        glm::vec3 tangent = next - prev;
        if (glm::length(tangent) < 1e-6f) {
            // The path turns straight back here; follow the way it leaves.
            tangent = next - points[i];
        }
        tangent = glm::normalize(tangent);
        side = LevelSide(tangent, side);
        if (i > 0) {
            distance += glm::distance(points[i - 1], points[i]);
        }
        samples.push_back(Sample{points[i], tangent, side, distance});
    }
    return samples;
}

glm::vec3 Place(const Sample& s, glm::vec2 p) {
    return s.position + s.side * p.x + glm::vec3(0.0f, p.y, 0.0f);
}

} // namespace

MeshData ExtrudeAlong(const std::vector<glm::vec3>& centreline, const Profile2D& profile, glm::vec4 colour) {
    MeshBuilder b(colour);
    const std::vector<Sample> samples = FrameSamples(centreline);
    const std::size_t n = profile.points.size();
    if (samples.size() < 2 || n < 2) {
        return b.Take();
    }
    // A closed outline has an extra edge back to its first point: 4 points make 4 edges, against 3
    // when open.
    const std::size_t edges = profile.closed ? n : n - 1;
    float outline = 0.0f;
    for (std::size_t k = 0; k < edges; ++k) {
        const glm::vec2 p0 = profile.points[k];
        const glm::vec2 p1 = profile.points[(k + 1) % n];
        const float edgeLength = glm::distance(p0, p1);
        if (edgeLength < 1e-5f) {
            continue;
        }
        const glm::vec2 e = p1 - p0;
        // Every edge starts a fresh set of vertices, so neighbouring edges never share normals and
        // the crease between them stays hard.
        const auto first = static_cast<std::uint32_t>(b.Mesh().vertices.size());
        for (const Sample& s : samples) {
            // The exact normal of the swept surface at this sample: across the edge, across the path.
            const glm::vec3 edgeWorld = s.side * e.x + glm::vec3(0.0f, e.y, 0.0f);
            // With side +X and tangent +Z, the edge (1,0) gives (0,-1,0), so the bottom of a
            // counter-clockwise outline faces down. AddVertex normalises the result.
            const glm::vec3 normal = glm::cross(edgeWorld, s.tangent);
            b.AddVertex(Place(s, p0), normal, glm::vec2(s.distance, outline));
            b.AddVertex(Place(s, p1), normal, glm::vec2(s.distance, outline + edgeLength));
        }
        for (std::uint32_t i = 0; i + 1 < samples.size(); ++i) {
            // Each sample added two vertices, p0 then p1. For i = 0 the quad is first, first+1,
            // first+3, first+2, an order that winds the same way as the normal above.
            const std::uint32_t a = first + 2 * i;
            const std::uint32_t bb = a + 1;
            const std::uint32_t c = a + 3;
            const std::uint32_t d = a + 2;
            b.AddIndexedTriangle(a, bb, c);
            b.AddIndexedTriangle(a, c, d);
        }
        outline += edgeLength;
    }
    if (profile.closed && profile.capEnds && n >= 3) {
        glm::vec2 centroid(0.0f);
        for (const glm::vec2& p : profile.points) {
            centroid += p;
        }
        // This is the mean of the outline's points, not its area centroid, so closely spaced
        // points pull the fan's centre towards them.
        centroid /= static_cast<float>(n);
        for (bool atEnd : {false, true}) {
            const Sample& s = atEnd ? samples.back() : samples.front();
            // The cap's plane holds the side and world up; its normal is the flattened tangent.
            const glm::vec3 forward = glm::cross(s.side, glm::vec3(0.0f, 1.0f, 0.0f));
            const glm::vec3 normal = atEnd ? forward : -forward;
            // The caps get vertices of their own, since their normals differ from those of the
            // swept sides.
            const std::uint32_t centre = b.AddVertex(Place(s, centroid), normal);
            std::vector<std::uint32_t> ring;
            for (const glm::vec2& p : profile.points) {
                ring.push_back(b.AddVertex(Place(s, p), normal));
            }
            for (std::size_t k = 0; k < n; ++k) {
                const std::uint32_t r0 = ring[k];
                const std::uint32_t r1 = ring[(k + 1) % n];
                // Side cross up points forward, so a counter-clockwise ring already faces forward
                // at the end; the start cap swaps two corners to face backwards.
                if (atEnd) {
                    b.AddIndexedTriangle(centre, r0, r1);
                } else {
                    b.AddIndexedTriangle(centre, r1, r0);
                }
            }
        }
    }
    return b.Take();
}

} // namespace engine::meshes
