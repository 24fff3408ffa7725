/*
 * Checks the basic solids and the MeshBuilder that assembles polygons into a mesh. One
 * parameterised test runs over a table of convex solids: it builds the mesh from the case's
 * factory, then checks soundness, size, facing and colour. Separate tests cover what that table
 * cannot show: the cut corners of a chamfered box, polygons without area, and the choice of
 * winding. A new convex solid needs only a new row in the table.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/meshes/mesh_builder.h"
#include "engine/render/meshes/primitives.h"
#include "engine_support/mesh_checks.h"

using namespace engine;
using namespace engine::meshes;

namespace {

const glm::vec4 kRed{1, 0, 0, 1};

struct SolidCase {
    // Also used as the test's name suffix, so it must be unique in the table and hold only
    // letters, digits and underscores.
    std::string name;
    // A factory rather than a finished mesh, so the geometry is built when the test runs and not
    // while the table is set up.
    std::function<MeshData()> make;
    glm::vec3 expectedExtent;
    glm::vec3 inside; // a point inside the convex solid
};

// GoogleTest finds this by argument type and prints the name when a case fails, instead of the
// struct's raw bytes.
void PrintTo(const SolidCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvexSolid : public ::testing::TestWithParam<SolidCase> {};

TEST_P(ConvexSolid, IsSoundHasItsExtentAndFacesOutwards) {
    const SolidCase& c = GetParam();
    const MeshData mesh = c.make();
    EXPECT_EQ(meshtest::Problems(mesh), "");
    const glm::vec3 extent = meshtest::BoundsOf(mesh).Extent();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(extent[axis], c.expectedExtent[axis], 1e-4f) << "axis " << axis;
    }
    // Works only for convex solids: there, any interior point lies behind all the faces, so one
    // point can judge the whole mesh.
    EXPECT_EQ(meshtest::InwardFaces(mesh, c.inside), "");
    for (const Vertex& v : mesh.vertices) {
        ASSERT_EQ(v.color, kRed);
    }
}

// The round solids have 12 or 8 sides, multiples of four, so an even ring starting on an axis has
// vertices on both axes and its bounds show the full diameter. A ring of 10 would fall short on
// one axis.
INSTANTIATE_TEST_SUITE_P(
    Primitives, ConvexSolid,
    ::testing::Values(
        SolidCase{"Box",
                  [] {
                      return Box({2, 3, 4}, kRed);
                  },
                  {2, 3, 4},
                  {0, 0, 0}},
        SolidCase{"BoxBetweenSwappedCorners",
                  [] {
                      // The first corner is larger in x and y but smaller in z. The box spans x -1
                      // to 1, y 0 to 1 and z 1 to 3, which gives the extent 2, 1, 2 and the centre
                      // (0, 0.5, 2).
                      return BoxBetween({1, 1, 1}, {-1, 0, 3}, kRed);
                  },
                  {2, 1, 2},
                  {0, 0.5f, 2}},
        SolidCase{
            "CylinderAlongX", [] { return Cylinder(0.5f, 3, 12, Axis::X, kRed); }, {3, 1, 1}, {0, 0, 0}},
        SolidCase{
            "CylinderAlongY", [] { return Cylinder(0.5f, 3, 12, Axis::Y, kRed); }, {1, 3, 1}, {0, 0, 0}},
        SolidCase{
            "CylinderAlongZ", [] { return Cylinder(0.5f, 3, 12, Axis::Z, kRed); }, {1, 1, 3}, {0, 0, 0}},
        SolidCase{"Cone", [] { return Cone(1, 2, 8, kRed); }, {2, 2, 2}, {0, 0.5f, 0}},
        SolidCase{"Sphere", [] { return Sphere(1.5f, 6, 8, kRed); }, {3, 3, 3}, {0, 0, 0}},
        SolidCase{"ChamferedBox",
                  [] {
                      return ChamferedBox({3, 2, 5}, 0.3f, kRed);
                  },
                  {3, 2, 5},
                  {0, 0, 0}},
        SolidCase{"ChamferTooBigIsClamped",
                  [] {
                      // A chamfer of 5 cannot fit a box of side 1, yet the outer size must stay 1
                      // and the faces must not turn inside out.
                      return ChamferedBox({1, 1, 1}, 5.0f, kRed);
                  },
                  {1, 1, 1},
                  {0, 0, 0}},
        SolidCase{"ChamferZeroIsABox",
                  [] {
                      return ChamferedBox({1, 2, 3}, 0.0f, kRed);
                  },
                  {1, 2, 3},
                  {0, 0, 0}},
        SolidCase{"FrustumToAPoint",
                  [] {
                      // The tip is shifted by -0.5 in y but stays within the base's -1 to 1, so
                      // the extent in y remains 2.
                      return Frustum({3, 2}, {0, 0}, 4, {0, -0.5f}, kRed);
                  },
                  {3, 2, 4},
                  {0, -0.2f, 1}},
        SolidCase{"FrustumToAnEdge",
                  [] {
                      // The far end has width 1 and height 0, so it closes in a line rather than a
                      // rectangle.
                      return Frustum({3, 2}, {1, 0}, 4, {0, 0}, kRed);
                  },
                  {3, 2, 4},
                  {0, 0, 1}},
        SolidCase{"Wedge",
                  [] {
                      return Wedge({2, 1, 3}, kRed);
                  },
                  {2, 1, 3},
                  {0, 0.3f, -0.5f}},
        SolidCase{"Prism",
                  [] {
                      // The inside point is the triangle's centroid: (0 + 2 + 1) / 3 = 1 and (0 +
                      // 0 + 1.5) / 3 = 0.5.
                      return Prism({{0, 0}, {2, 0}, {1, 1.5f}}, 2, kRed);
                  },
                  {2, 1.5f, 2},
                  {1, 0.5f, 0}}),
    [](const ::testing::TestParamInfo<SolidCase>& test) { return test.param.name; });

TEST(ChamferedBox, BevelsCutTheCorners) {
    const MeshData mesh = ChamferedBox({2, 2, 2}, 0.25f, kRed);
    for (const Vertex& v : mesh.vertices) {
        // No vertex may sit on a sharp corner: at most two coordinates reach the faces.
        int onFace = 0;
        for (int axis = 0; axis < 3; ++axis) {
            onFace += std::abs(std::abs(v.position[axis]) - 1.0f) < 1e-5f ? 1 : 0;
        }
        // The half size is 1, so a vertex such as (1, 0.75, 0.75) counts one face and passes,
        // while (1, 1, 0.75) would count two and fail.
        ASSERT_LE(onFace, 1);
    }
}

TEST(MeshBuilder, DropsPolygonsWithoutArea) {
    MeshBuilder b(kRed);
    // The three points lie on one line, so the triangle has no area or normal.
    EXPECT_FALSE(b.AddTriangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0}));
    // Three equal corners leave only a line to the fourth.
    EXPECT_FALSE(b.AddQuad({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}));
    // A refused polygon must leave no stray vertices behind.
    EXPECT_TRUE(b.Mesh().vertices.empty());
    // A quad with two equal points is still a triangle.
    EXPECT_TRUE(b.AddQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}));
    // One triangle has three indices; a full quad would need six.
    EXPECT_EQ(b.Mesh().indices.size(), 3u);
    EXPECT_EQ(meshtest::Problems(b.Mesh()), "");
}

TEST(MeshBuilder, FacingAwayTurnsEitherWinding) {
    const glm::vec3 inside(0, 0, 0);
    for (bool reversed : {false, true}) {
        MeshBuilder b(kRed);
        // Counter-clockwise seen from +Z, with the inside point behind the face, so the outward
        // normal is +Z. Reversing the list flips the winding but must not flip that normal.
        glm::vec3 pts[] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
        if (reversed) {
            std::reverse(std::begin(pts), std::end(pts));
        }
        ASSERT_TRUE(b.AddPolygonFacingAway(pts, inside));
        EXPECT_NEAR(b.Mesh().vertices[0].normal.z, 1.0f, 1e-6f);
        EXPECT_EQ(meshtest::Problems(b.Mesh()), "");
    }
}

} // namespace
