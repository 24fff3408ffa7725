/*
 * Entries by colliders without the TrainDriver tag return early and leave the box enabled, so the
 * trigger stays armed until the driver arrives.
 */
#include "ui_kit/object_disable_handler.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

void ObjectDisableHandler::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("TrainDriver")) {
        return;
    }
    if (disableObject) {
        disableObject->SetActive(false);
    }
    if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(false);
    }
}
