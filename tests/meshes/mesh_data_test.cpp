#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/render/mesh_data.h"
#include "engine/render/meshes/primitives.h"

using namespace engine;

namespace {

TEST(MeshDataTest, AppendingPieceByPieceMovesTheMeshOnlyLogarithmicallyOften) {
    // A track is built from thousands of sleepers and rail pieces appended one by one; a mesh that
    // grows by exactly what each append needs is copied whole every time (quadratic start-up).
    const MeshData piece = meshes::Box({2.6f, 0.2f, 0.3f}, {0.4f, 0.3f, 0.2f, 1.0f});
    MeshData track;
    constexpr int kPieces = 4000;
    int vertexMoves = 0;
    int indexMoves = 0;
    for (int i = 0; i < kPieces; ++i) {
        const Vertex* vertices = track.vertices.data();
        const std::uint32_t* indices = track.indices.data();
        track.Append(piece, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 0.6f * static_cast<float>(i)}));
        vertexMoves += track.vertices.data() != vertices ? 1 : 0;
        indexMoves += track.indices.data() != indices ? 1 : 0;
    }
    EXPECT_LE(vertexMoves, 20); // log2(4000 * 24) is 17
    EXPECT_LE(indexMoves, 20);

    // Each copy keeps its own triangles, offset to its own vertices and moved by its transform.
    ASSERT_EQ(track.vertices.size(), piece.vertices.size() * kPieces);
    ASSERT_EQ(track.indices.size(), piece.indices.size() * kPieces);
    const std::size_t last = piece.indices.size() * (kPieces - 1);
    EXPECT_EQ(track.indices[last], piece.indices[0] + piece.vertices.size() * (kPieces - 1));
    EXPECT_FLOAT_EQ(track.vertices.back().position.z,
                    piece.vertices.back().position.z + 0.6f * (kPieces - 1));
}

} // namespace
