/*
 * Prepares a run's start in two steps joined by a TrainStart. The first function marks a point on
 * the opening section, places the fly-by views around it and creates the camera with its follow
 * behaviour disabled; the second hands the marker and that behaviour to a TrainManager, along with
 * the train names and an inactive controller. They must run in that order, since the second copies
 * the pointers the first returns.
 */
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
    // The selection is clamped to the model list: with five models, -1 gives model 0 and 9 gives
    // model 4. The list must hold at least one model, or the upper bound falls below the lower
    // one.
    const TrainModel& model = TrainFactory::Models()[static_cast<size_t>(std::clamp(
        GlobalVariables::i_CurrentTrainSelected, 0, static_cast<int>(TrainFactory::Models().size()) - 1))];
    // A total length of 60 gives 72, so a train reaching back from the marker ends 12 past the
    // section's start.
    const double startDistance = TrainFactory::TotalLength(model) + 12.0;
    const engine::TrackPose startPose = TrackBuilder::PoseAlong(first, startDistance);
    trainPos->AddComponent<RouteMarker>()->routeDistance = startDistance;
    trainPos->transform().SetPosition(startPose.position);
    trainPos->transform().SetRotation(startPose.rotation);

    // The opening fly-by's views, around the train as it stands: beside the engine, high over
    // the whole train, then behind the driver's shoulder looking down the line.
    const glm::vec3 at = startPose.position;
    // The track pose turns both axes, so the views keep their place around the train whichever way
    // the line heads; up stays world up even on a slope.
    const glm::vec3 fwd = startPose.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 side = startPose.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    const float length = TrainFactory::TotalLength(model);
    struct FlyByView {
        glm::vec3 eye;
        glm::vec3 lookAt;
    };
    // Only the second view depends on the train's length: at 60 its eye is 70 behind the marker
    // and it looks at a point 24 behind.
    const FlyByView views[] = {
        {at + fwd * 14.0f + side * 9.0f + up * 2.5f, at - fwd * 6.0f + up * 2.0f},
        {at - fwd * (length + 10.0f) - side * 16.0f + up * 14.0f, at - fwd * (length * 0.4f)},
        {at - fwd * 14.0f + side * 3.5f + up * 5.5f, at + fwd * 30.0f + up * 1.5f},
    };
    int n = 1;
    for (const FlyByView& v : views) {
        // Gives Pos1 to Pos3 in array order, so reordering the views changes which name each gets.
        engine::GameObject* pos = e.CreateObject("Pos" + std::to_string(n++));
        pos->transform().SetPosition(v.eye);
        pos->transform().LookAt(v.lookAt);
    }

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
    // The lambda captures nothing, so it can outlive this call; each run of it builds a new sphere
    // under the parent it is given.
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
