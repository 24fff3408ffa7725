// The render module's frames: a renderer's plainer far mesh drawn instead of the detailed one past
// its distance from the camera, and no lookups by name once the camera is found.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine_support/ui_spy.h"
#include "test_meshes.h"

namespace engine {
namespace {

// A scene with a main camera at the origin, drawn through a recording renderer.
class RenderModuleTest : public ::testing::Test {
protected:
    // The module records into the same spy the tests read, so each test inspects what a frame drew
    // without a window or GL context.
    RenderModuleTest() {
        engine.AddModule<RenderModule>(spy);
        camera = engine.CreateObject("Main Camera");
        camera->AddComponent<CameraLens>();
    }
    MeshRenderer* AddBox(const std::string& name) {
        return engine.CreateObject(name)->AddComponent<MeshRenderer>(
            std::make_shared<const MeshData>(testing::Box(glm::vec3(1.0f))), Material{});
    }

    // Declared before the engine, so it is destroyed after it and outlives the module that was
    // handed it.
    testing_support::UiSpy spy;
    Engine engine;
    GameObject* camera = nullptr;
};

TEST_F(RenderModuleTest, AFarMeshIsDrawnOnlyBeyondItsDistanceFromTheCamera) {
    GameObject* wheel = &AddBox("Wheel")->gameObject();
    auto* r = wheel->GetComponent<MeshRenderer>();
    // A single triangle: its 3 vertices tell its upload apart from the box's, which has 6 faces of
    // 4 vertices, 24 in all.
    auto far = std::make_shared<MeshData>();
    for (const glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)}) {
        Vertex v;
        v.position = p;
        v.normal = {0, 0, -1};
        far->vertices.push_back(v);
    }
    far->indices = {0, 1, 2};
    r->farMesh = far;
    r->farDistance = 40.0f;

    // Moves the wheel along z and runs one frame. The camera stays at the origin, so z is the
    // distance compared with farDistance: 39 is just inside the 40 limit, 100 well past it.
    const auto drawnAt = [&](float z) {
        wheel->transform().localPosition = {0.0f, 0.0f, z};
        engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(spy.meshesDrawn.size(), 1u) << "one of the two, never both";
        return spy.meshesDrawn.empty() ? MeshHandle{} : spy.meshesDrawn.front();
    };
    // Searches the uploads afresh on each call and gives an empty handle while no 3-vertex mesh
    // has been uploaded.
    const auto farHandle = [&] {
        for (const auto& upload : spy.meshUploads) {
            if (upload.vertices == 3) {
                return upload.handle;
            }
        }
        return MeshHandle{};
    };
    const MeshHandle nearHandle = drawnAt(10.0f);
    EXPECT_NE(nearHandle, farHandle());
    EXPECT_EQ(drawnAt(39.0f), nearHandle);
    const MeshHandle farAway = drawnAt(100.0f);
    EXPECT_EQ(farAway, farHandle());
    // Without this, the check above could pass with two empty handles.
    EXPECT_NE(farHandle(), MeshHandle{});
    EXPECT_EQ(drawnAt(5.0f), nearHandle) << "the detail comes back as the camera nears";

    r->farMesh = nullptr;
    EXPECT_EQ(drawnAt(500.0f), nearHandle) << "without a far mesh the mesh is drawn at every distance";
}

TEST_F(RenderModuleTest, FramesFindTheCameraOnceAndAgainOnlyWhenItIsGone) {
    AddBox("Box");
    engine.Frame(1.0f / 60.0f);
    // Taken after the first frame, so the initial search for the camera is already counted and ten
    // more frames must add nothing.
    const auto searches = engine.searches();
    for (int i = 0; i < 10; ++i) {
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(engine.searches(), searches) << "steady frames look nothing up by name";
    EXPECT_EQ(spy.meshesDrawn.size(), 1u);

    // A new scene's camera is found as the old one goes.
    engine.Destroy(camera);
    // Reuses the name of the destroyed camera, while the position of -500 tells the two apart,
    // since the old one sat at the origin. The check reads the second frame's setup, so the switch
    // may take one frame.
    GameObject* next = engine.CreateObject("Main Camera");
    next->AddComponent<CameraLens>();
    next->transform().localPosition = {0.0f, 0.0f, -500.0f};
    engine.Frame(1.0f / 60.0f);
    engine.Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(spy.lastSetup.camera.position.z, -500.0f) << "the frame is seen through the new camera";
}

} // namespace
} // namespace engine
