#include "world/station_overrun_watch.h"

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "run/game_play_manager.h"
#include "run/level_enabler.h"
#include "state/global_variables.h"
#include "world/train_collision_handler.h"
#include "world/train_movement_script.h"

float StationOverrunWatch::PastMiddle() const {
    TrainMovementScript* train = TrainMovementScript::Instance();
    TrainCollisionHandler* engineHandler = train ? train->_scrEngineColliderScript.get() : nullptr;
    if (!stopZone || !engineHandler) {
        return 0.0f;
    }
    const engine::Transform& zone = stopZone->gameObject().transform();
    return glm::dot(engineHandler->transform().position() - zone.position(), zone.forward());
}

void StationOverrunWatch::Update() {
    if (overrun_) {
        // Until the train is back on the platform (or the run stops being driven).
        const GamePlayManager* gpm = GamePlayManager::Instance();
        overrun_ = gpm && !gpm->levelCrashed && GlobalVariables::mGameState == eGAME_STATE::GamePlay &&
                   PastMiddle() >= 0.5f * zoneLength;
        return;
    }
    if (!stopZone || TrainCollisionHandler::finalStopCol.get() != stopZone.get() ||
        GlobalVariables::mGameState != eGAME_STATE::GamePlay || LevelEnabler::TrainDirection != 1) {
        return;
    }
    GamePlayManager* gpm = GamePlayManager::Instance();
    TrainMovementScript* train = TrainMovementScript::Instance();
    TrainCollisionHandler* engineHandler = train ? train->_scrEngineColliderScript.get() : nullptr;
    if (!gpm || gpm->levelCrashed || !engineHandler) {
        return;
    }
    // Backing out of the zone the way the train came is no overrun: the platform is still ahead.
    if (PastMiddle() < 0.5f * zoneLength) {
        return;
    }
    TrainCollisionHandler::finalStopCol.reset();
    stopZone->SetEnabled(true);
    overrun_ = true;
    // In the run's messages too (the rising one), as every rule's outcome is.
    gpm->SetWarningText(kMessage, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), 0.0f);
}
