#include "scenes/train_setup.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/primitives.h"
#include "run/game_play_manager.h"
#include "state/global_variables.h"
#include "world/camera_smooth_follow.h"
#include "world/route_marker.h"
#include "world/train_factory.h"
#include "world/train_manager.h"

TrainStart PlaceTrainStart(engine::Engine& e, const TrackBuilder::BuiltSection& first) {
    engine::GameObject* trainPos = e.CreateObject("TrainPosition");
    const TrainModel& model = TrainFactory::Models()[static_cast<size_t>(std::clamp(
        GlobalVariables::i_CurrentTrainSelected, 0, static_cast<int>(TrainFactory::Models().size()) - 1))];
    const double startDistance = TrainFactory::TotalLength(model) + 12.0;
    const engine::TrackPose startPose = TrackBuilder::PoseAlong(first, startDistance);
    trainPos->AddComponent<RouteMarker>()->routeDistance = startDistance;
    trainPos->transform().SetPosition(startPose.position);
    trainPos->transform().SetRotation(startPose.rotation);

    engine::GameObject* camera = e.CreateObject("Main Camera");
    camera->AddComponent<engine::CameraLens>();
    auto* follow = camera->AddComponent<CameraSmoothFollowWithRotation>();
    follow->SetEnabled(false);
    return {trainPos, follow};
}

void AddTrainControl(engine::Engine& e, const TrainStart& start) {
    engine::GameObject* controller = e.CreateObject("GamePlayManager");
    controller->AddComponent<GamePlayManager>();
    controller->SetActive(false);
    auto* manager = e.CreateObject("TrainManager")->AddComponent<TrainManager>();
    for (int i = 0; i < static_cast<int>(TrainFactory::Models().size()); ++i) {
        manager->_DiffTrains.push_back("Train-" + std::to_string(i));
    }
    manager->_trainPos = start.position;
    manager->_GamePlayManager = controller;
    manager->_smoothFollow = start.follow;
    e.RegisterPrefab("CrashEffect", [](engine::Engine& eng, engine::Transform* parent) {
        engine::GameObject* fx = eng.CreateObject("CrashEffect", parent);
        engine::Material fire;
        fire.color = {1.0f, 0.55f, 0.1f, 0.85f};
        fire.emissive = {1.0f, 0.5f, 0.1f};
        fire.emissiveStrength = 1.0f;
        fx->AddComponent<engine::MeshRenderer>(
            std::make_shared<const engine::MeshData>(engine::meshes::Sphere(2.5f, 8, 12, glm::vec4(1.0f))),
            fire);
        return fx;
    });
}
