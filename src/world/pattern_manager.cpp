#include "world/pattern_manager.h"

#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "engine/physics/collider.h"
#include "state/game_manager.h"

engine::Ref<PatternManager> PatternManager::_instance;
int PatternManager::currentPatternId = 0;
int PatternManager::nextPatternId = 0;

PatternManager* PatternManager::Instance() { return engine::FindInstance(_instance); }

void PatternManager::Awake() { _instance = this; }

PatternScript* PatternManager::Pattern(int id) const {
    if (id < 0 || id >= static_cast<int>(Patterns.size())) {
        return nullptr;
    }
    return Patterns[static_cast<size_t>(id)].get();
}

void PatternManager::ApplySky(int id) {
    if (id >= 0 && id < static_cast<int>(skyboxes.size())) {
        currentSky = skyboxes[static_cast<size_t>(id)];
    }
}

void PatternManager::RequestToEnableEffect(int /*id*/, bool enable) { tunnelEffect = enable; }

void PatternScript::RetireStation() {
    if (_StationInfo._StationTrigger) {
        _StationInfo._StationTrigger->SetEnabled(false);
    }
    if (_StationInfo._StationStopPoint) {
        _StationInfo._StationStopPoint->SetActive(false);
    }
    if (_StationInfo._StationRoadBlocker) {
        _StationInfo._StationRoadBlocker->SetActive(false);
    }
}
