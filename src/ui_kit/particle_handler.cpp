/*
 * Turns the current theme into an index into particleObject and rolls whether that effect is
 * shown, then disables the box.
 */
#include "ui_kit/particle_handler.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "state/game_manager.h"
#include "state/game_random.h"

namespace {
// Which effect serves a theme; -1 for none.
int EffectForTheme(int theme) {
    switch (theme) {
    case 0:
    case 1:
    case 3:
        return 0;
    case 2:
        return 1;
    default:
        return -1;
    }
}
} // namespace

void ParticleHandler::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag("TrainDriver")) {
        const GameManager* manager = GameManager::Instance();
        const int index = manager ? EffectForTheme(manager->themesIndex) : -1;
        // A missing manager, an unlisted theme and a list that is too short all leave the effects
        // untouched: with one element, theme 2 gives index 1 and is skipped.
        if (index >= 0 && static_cast<std::size_t>(index) < particleObject.size()) {
            if (const auto& effect = particleObject[static_cast<std::size_t>(index)]) {
                // A losing roll also hides an effect that was already showing.
                effect->SetActive(GameRandom::Range(100) < 70);
            }
        }
    }
    if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(false);
    }
}
