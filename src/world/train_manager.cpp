/*
 * Spawns the selected train from its template and wires it into the running scene. The new object
 * is named, tagged and placed first, then the controller's object is switched on and given the
 * train's movement script, and last the camera receives its anchors and target. A bad index or a
 * failed instantiation ends the sequence early, leaving controller and camera untouched.
 */
#include "world/train_manager.h"

#include <fmt/format.h>

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/core/expect.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "run/game_play_manager.h"
#include "state/global_variables.h"
#include "world/camera_smooth_follow.h"
#include "world/train_movement_script.h"

void TrainManager::RequestToInstantiateToFreeMode() {
    AdManager::RunActions(PageType::InGame, 1, 0);
    const int index = GlobalVariables::i_CurrentTrainSelected;
    // With seven templates, indices 0 to 6 pass; the check keeps the later subscript in range.
    if (index < 0 || index >= static_cast<int>(_DiffTrains.size())) {
        engine::Log("game")->error("train {} has no template in this scene", index);
        return;
    }
    engine::Engine& e = gameObject().engine();
    engine::GameObject* train = e.Instantiate(_DiffTrains[static_cast<size_t>(index)]);
    if (!engine::Expect(train, "game", fmt::format("train {}'s template made no train", index))) {
        return;
    }
    train->name = "Player-" + std::to_string(index);
    train->tag = "TrainDriver";
    if (_trainPos) {
        train->transform().SetPosition(_trainPos->transform().position());
        train->transform().SetRotation(_trainPos->transform().rotation());
    }
    _CurrentTrainObject = train;
    if (_GamePlayManager) {
        _GamePlayManager->SetActive(true);
    }
    auto* movement = train->GetComponent<TrainMovementScript>();
    if (movement) {
        movement->SetEnabled(true);
    }
    if (auto* gpm = GamePlayManager::Instance()) {
        // Null is stored here when the train carries no movement script.
        gpm->_trainMovementScript = movement;
    }
    if (_smoothFollow && movement) {
        _smoothFollow->cameraPositions = movement->cameraPositions;
        // Without an engine body the camera follows the train's root object.
        _smoothFollow->target =
            movement->_EngineRigidBody ? &movement->_EngineRigidBody->gameObject() : train;
        _smoothFollow->SetEnabled(true);
    }
}
