/*
 * Turns on the box collider of a DirectionChangeEnable volume at start when the run policy lets
 * switch entries arm themselves; otherwise changes nothing.
 */
#include "world/trigger_properties_for_train.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "run/run_policy.h"

void TriggerPropertiesForTrain::Start() {
    if (!RunPolicy::Current().SwitchEntriesArmThemselves() ||
        mTriggerState != eTRIGGER_STATE::DirectionChangeEnable) {
        return;
    }
    if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(true);
    }
}
