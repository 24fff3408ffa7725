/*
 * Moves the two train markers along the race's progress bar. StartToProcess records the player
 * marker's resting place, the player's start and the distance to the finish; from then on each
 * Update turns both trains' positions into marker positions. The trains, markers and finish point
 * must be set before StartToProcess, since it measures them once.
 */
#include "race/pointer_handler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/instance_slot.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "world/train_movement_script.h"

engine::Ref<PointerHandler> PointerHandler::_instance;

PointerHandler* PointerHandler::Instance() {
    return engine::FindInstance(_instance);
}

namespace {
/// Where the train is: its engine, which carries the train along; the root stays where it was made.
glm::vec3 TrainPosition(const engine::GameObject& train) {
    if (auto* movement = const_cast<engine::GameObject&>(train).GetComponent<TrainMovementScript>();
        movement && movement->_EngineRigidBody) {
        return movement->_EngineRigidBody->transform().position();
    }
    return const_cast<engine::GameObject&>(train).transform().position();
}
} // namespace

void PointerHandler::ShowPlayerMarker() {
    if (pointerPlayer) {
        pointerPlayer->gameObject().SetActive(true);
    }
}

void PointerHandler::StartToProcess() {
    if (pointerPlayer) {
        if (auto* rect = pointerPlayer->gameObject().GetComponent<engine::RectTransform>()) {
            _pointerInitialPos = {rect->anchoredPosition.x, rect->anchoredPosition.y, 0.0f};
        }
    }
    if (_player) {
        startPlayerPosition = TrainPosition(*_player);
    }
    // Only z counts as race distance, so the sideways gap between the tracks has no effect.
    // Without a finish point the distance stays as it was, and at its initial 0 ProgressOf reports
    // 0.
    if (finalPosition) {
        totalDistance = std::abs(startPlayerPosition.z - finalPosition->transform().position().z);
    }
    started_ = true;
}

float PointerHandler::ProgressOf(const engine::GameObject& train) const {
    if (totalDistance <= 0.0f) {
        return 0.0f;
    }
    // With a start at z = 40 and a finish at z = 1500, the distance is 1460, and a train at z =
    // 770 gives 730 / 1460 = 0.5.
    return std::clamp(std::abs(TrainPosition(train).z - startPlayerPosition.z) / totalDistance, 0.0f, 1.0f);
}

void PointerHandler::UpdateToProcess() {
    if (!_player || !_opponent) {
        return;
    }
    const std::pair<engine::GameObject*, engine::Image*> markers[] = {
        {_player.get(), pointerPlayer.get()}, {_opponent.get(), pointerOpponent.get()}};
    for (const auto& [train, marker] : markers) {
        if (!marker) {
            continue;
        }
        auto* rect = marker->gameObject().GetComponent<engine::RectTransform>();
        if (!rect) {
            continue;
        }
        _currentPointerPosition = {rect->anchoredPosition.x, rect->anchoredPosition.y, 0.0f};
        // Both markers are measured from the player marker's resting x, so equal progress puts
        // them level. Progress 0.5 on a bar of 1000 units puts a marker 500 units along.
        _currentPointerPosition.x = ProgressOf(*train) * pointerToTravel + _pointerInitialPos.x;
        rect->anchoredPosition.x = _currentPointerPosition.x;
    }
}

void PointerHandler::Update() {
    // The run's controller knows nothing of the race, so the bar follows the trains itself.
    if (started_) {
        UpdateToProcess();
    }
}
