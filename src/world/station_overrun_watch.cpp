#include "world/station_overrun_watch.h"

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "run/game_play_manager.h"
#include "run/level_enabler.h"
#include "state/global_variables.h"
#include "world/train_collision_handler.h"
#include "world/train_movement_script.h"

std::optional<float> StationOverrunWatch::PastMiddle() const {
    TrainMovementScript* train = TrainMovementScript::Instance();
    TrainCollisionHandler* engineHandler = train ? train->_scrEngineColliderScript.get() : nullptr;
    if (!stopZone || !engineHandler) {
        return std::nullopt;
    }
    const engine::Transform& zone = stopZone->gameObject().transform();
    return glm::dot(engineHandler->transform().position() - zone.position(), zone.forward());
}

void StationOverrunWatch::Update() {
    if (overrun_) {
        // Until the train is back on the platform (or the run stops being driven).
        const GamePlayManager* gpm = GamePlayManager::Instance();
        const std::optional<float> past = PastMiddle();
        overrun_ = gpm && !gpm->levelCrashed && GlobalVariables::mGameState == eGAME_STATE::GamePlay &&
                   past && *past >= 0.5f * zoneLength;
        return;
    }
    if (!stopZone || TrainCollisionHandler::finalStopCol.get() != stopZone.get() ||
        GlobalVariables::mGameState != eGAME_STATE::GamePlay || LevelEnabler::TrainDirection != 1) {
        return;
    }
    GamePlayManager* gpm = GamePlayManager::Instance();
    const std::optional<float> past = PastMiddle();
    // Backing out of the zone the way the train came is no overrun: the platform is still ahead.
    if (!gpm || gpm->levelCrashed || !past || *past < 0.5f * zoneLength) {
        return;
    }
    TrainCollisionHandler::finalStopCol.reset();
    stopZone->SetEnabled(true);
    overrun_ = true;
    // In the run's messages too (the rising one), as every rule's outcome is.
    gpm->SetWarningText(kMessage, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), 0.0f);
}
