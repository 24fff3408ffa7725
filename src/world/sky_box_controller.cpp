/*
 * Reacts once to the player's train entering a section's sky volume: the volume switches itself
 * off, then either advances the section chain or refreshes the level's sky and fog. Update waits
 * until the section begins at a different place on the line and only then switches the volume on
 * again.
 */
#include "world/sky_box_controller.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "world/level_manager.h"
#include "world/pattern_manager.h"

void SkyBoxController::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* body = other.attachedBodyObject() ? other.attachedBodyObject() : &other.gameObject();
    if (body->transform().root()->gameObject().tag != "TrainDriver") {
        return;
    }
    // Once per pass: the carriages behind would otherwise ask again.
    if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(false);
    }
    // A volume outside a PatternScript never sets passed_, so Update leaves it off after its first
    // pass.
    if (const PatternScript* section = gameObject().GetComponentInParent<PatternScript>()) {
        passed_ = true;
        passedWithSectionAt_ = section->routeStart;
    }
    if (!levelManager::LevelMode) {
        if (auto* patterns = PatternManager::Instance()) {
            patterns->SetToNextPattern();
        }
    } else if (auto* levels = levelManager::mee()) {
        levels->ChangeSkyboxAndFog();
    }
}

void SkyBoxController::Update() {
    if (!passed_) {
        return;
    }
    const PatternScript* section = gameObject().GetComponentInParent<PatternScript>();
    if (!section || section->routeStart == passedWithSectionAt_) {
        return;
    }
    passed_ = false;
    if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(true);
    }
}
