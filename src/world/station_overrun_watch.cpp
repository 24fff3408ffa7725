/*
 * Checks each frame, while TrainDirection is 1, whether the train's engine has left the last
 * recorded stop zone at the far end. If so it clears that record, enables the zone and shows a red
 * warning. Clearing the record makes the next frame return early, so one overrun warns once.
 */
#include "world/station_overrun_watch.h"

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "run/game_play_manager.h"
#include "run/level_enabler.h"
#include "state/global_variables.h"
#include "world/train_collision_handler.h"
#include "world/train_movement_script.h"

void StationOverrunWatch::Update() {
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
    const engine::Transform& zone = stopZone->gameObject().transform();
    // Signed distance from the zone's centre: a 90 m zone counts as overrun from 45 m on.
    const float ahead = glm::dot(engineHandler->transform().position() - zone.position(), zone.forward());
    if (ahead < 0.5f * zoneLength) {
        return;
    }
    TrainCollisionHandler::finalStopCol.reset();
    stopZone->SetEnabled(true);
    gpm->SetWarningText(kMessage, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), 0.0f);
}
