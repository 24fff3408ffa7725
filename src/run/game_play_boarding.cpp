// The boarding at a station: the waiting passengers walk to the nearest door and vanish.
#include "run/game_play_manager.h"

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "state/game_manager.h"
#include "world/characters.h"
#include "world/pattern_manager.h"
#include "world/train_movement_script.h"

void GamePlayManager::OnStationReacheStartAniamtion() {
    if (!_trainMovementScript) {
        return;
    }
    // The side flag must be set for the current station before this runs, since it alone decides
    // which doors the passengers head for.
    const auto& doors = mb_IsStationLeftSide ? _trainMovementScript->_LeftSideDoorPoints
                                             : _trainMovementScript->_RightSideDoorPoints;
    if (doors.empty()) {
        return;
    }
    PatternManager* patterns = PatternManager::Instance();
    PatternScript* section = patterns ? patterns->Pattern(PatternManager::currentPatternId) : nullptr;
    if (!section || section->_characterInfo.empty()) {
        return;
    }
    for (const CharacterInfo& info : section->_characterInfo) {
        if (!info._Character) {
            continue;
        }
        engine::GameObject& passenger = *info._Character;
        const glm::vec3 at = passenger.transform().position();
        // Doors 1000 units away or farther never count as nearest; a passenger with no closer door
        // stays put but is still hidden by deletechars.
        float best = 1000.0f;
        const engine::GameObject* nearest = nullptr;
        for (const auto& door : doors) {
            if (!door) {
                continue;
            }
            const float d = glm::distance(at, door->transform().position());
            if (d < best) {
                best = d;
                nearest = door.get();
            }
        }
        if (nearest) {
            if (auto* anim = passenger.GetComponent<CharacterAnimSelector>()) {
                anim->SetAllStateFalse();
                anim->walk = true;
                anim->NormalWalk = true;
                // Raised after the walk flags are in place, so the selector finds the complete new
                // state when it reacts.
                anim->_changeState = true;
            }
            // The door's position is read once, so the walk does not follow a train that moves
            // afterwards.
            engine::Tween::move(&passenger, nearest->transform().position(), 4.0f)
                .setDelay(0.1f)
                .setEase(engine::EaseType::Linear)
                .setOrientToPath(true);
        }
    }
    if (auto* gm = GameManager::Instance()) {
        gm->isCharaterAnimationEnable = false;
    }
    StartRoutine(deletechars(section->_characterInfo));
}

// The list is taken by value because the routine outlives its caller: a reference could dangle
// during the wait if the section's list went away.
engine::Routine GamePlayManager::deletechars(std::vector<CharacterInfo> aa) {
    // The walk ends at 4.1 s with its delay, so passengers vanish after about 3.9 of its 4
    // seconds, some 97% of the way.
    co_await engine::Wait(4.0);
    for (const CharacterInfo& info : aa) {
        if (info._Character) {
            // The unfinished walk is cancelled first, so it does not go on moving a hidden
            // passenger.
            engine::Tween::cancel(info._Character.get());
            info._Character->SetActive(false);
        }
    }
}
