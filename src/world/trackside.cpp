#include "world/trackside.h"

#include "world/ai_way_point_movement.h"

void TrainAIEnableOnTrigger::OnTriggerToEnableAIMovement() {
    ++started;
    for (auto& mover : _movers) {
        if (mover) {
            if (auto* ai = mover->GetComponent<AIWayPointMovement>()) {
                ai->mb_IsStart = true;
            }
        }
    }
}
