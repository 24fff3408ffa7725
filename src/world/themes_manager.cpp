#include "world/themes_manager.h"

#include "engine/core/instance_slot.h"
#include "world/train_movement_script.h"

engine::Ref<ThemesManager> ThemesManager::_instance;

ThemesManager* ThemesManager::Instance() {
    return engine::FindInstance(_instance);
}

bool ThemesManager::OpponentIsComputerDriven() const {
    if (!opponentTrain) {
        return false;
    }
    auto* movement = opponentTrain->GetComponent<TrainMovementScript>();
    return movement && movement->isOpponent;
}
