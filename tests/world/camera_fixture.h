#pragma once

// The hand-built train with the gameplay camera on it: three fly-by views around it, the six
// anchors a real train carries, and one door leaf to watch the doors close.

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "world/camera_smooth_follow.h"
#include "world/train_world_fixture.h"

namespace testing_support {

class CameraFixture : public TrainWorldFixture {
protected:
    CameraFixture() {
        if (!engine->GetModule<engine::Input>()) {
            engine->AddModule<engine::Input>();
        }
        for (int n = 1; n <= 3; ++n) {
            engine::GameObject* view = engine->CreateObject("Pos" + std::to_string(n));
            view->transform().SetPosition({10.0f * static_cast<float>(n), 5.0f, -20.0f});
            view->transform().LookAt({0.0f, 1.0f, 0.0f});
            views.push_back(view);
        }
        engine::Transform& body = engineBody->transform();
        const glm::vec3 anchorsAt[] = {{0, 3, 5},     {0, 2, 0},    {8, 3, 10},
                                       {18, 22, -60}, {-12, 4, 12}, {12, 4, 12}};
        for (const glm::vec3& at : anchorsAt) {
            engine::GameObject* anchor = engine->CreateObject("CameraAnchor", &body);
            anchor->transform().localPosition = at;
            movement->cameraPositions.emplace_back(anchor);
        }
        freeHand = movement->cameraPositions[1].get();
        doorLeaf = engine->CreateObject("DoorLF", &body);
        Doors doors;
        doors._DoorLF = doorLeaf;
        movement->_CompartmentDoors.push_back(doors);
        movement->_fDoorOpenXVal = 1.0f;

        engine::GameObject* cam = engine->CreateObject("Main Camera");
        cam->AddComponent<engine::CameraLens>();
        camera = cam->AddComponent<CameraSmoothFollowWithRotation>();
        camera->SetEnabled(false);
    }

    /// Hands the train to the camera, as the train's creator does, and runs the first frame.
    void StartCamera() {
        camera->cameraPositions = movement->cameraPositions;
        camera->target = &engineBody->gameObject();
        camera->SetEnabled(true);
        Run(1);
    }

    std::vector<engine::GameObject*> views;
    engine::GameObject* freeHand = nullptr;
    engine::GameObject* doorLeaf = nullptr;
    CameraSmoothFollowWithRotation* camera = nullptr;
};

} // namespace testing_support
