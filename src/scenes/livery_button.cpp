/*
 * Keeps the paint button in step with the selected train and rebuilds that train's mesh when its
 * scheme changes. Update polls the global selection, so nothing has to notify the button. Next
 * advances the stored choice first and repaints second, because Repaint reads the choice back
 * through TrainFactory.
 */
#include "scenes/livery_button.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "rewards/livery_content.h"
#include "state/game_manager.h"
#include "state/global_variables.h"
#include "world/models/trains.h"
#include "world/train_factory.h"

void LiveryButton::Update() {
    const int train = GlobalVariables::i_CurrentTrainSelected;
    // Offered on owned trains, so it never stands where a locked train shows its lock.
    const auto at = static_cast<std::size_t>(train);
    // The sign and size tests come before the lookup, so a selection of -1 never reaches the
    // index.
    const bool owned = train >= 0 && at < GameManager::TRAINS.size() && GameManager::TRAINS[at] == "1";
    const bool offered = owned && !LiveriesFor(train).empty();
    // The button is this holder's child, so hiding it leaves this behaviour running.
    for (engine::Transform* child : transform().children()) {
        child->gameObject().SetActive(offered);
    }
    if (caption && offered) {
        const Livery* chosen = ChosenLivery(train);
        caption->text = "PAINT: " + (chosen ? chosen->name : std::string("Own"));
    }
}

void LiveryButton::Next() {
    const int train = GlobalVariables::i_CurrentTrainSelected;
    NextLivery(train);
    Repaint(train);
}

// Does nothing for an index outside either list or an empty body reference, as bodies may be
// shorter than the model list.
void LiveryButton::Repaint(int train) {
    const auto& models = TrainFactory::Models();
    if (train < 0 || static_cast<std::size_t>(train) >= models.size() ||
        static_cast<std::size_t>(train) >= bodies.size() || !bodies[static_cast<std::size_t>(train)]) {
        return;
    }
    const TrainModel model = TrainFactory::Painted(train);
    if (auto* renderer = bodies[static_cast<std::size_t>(train)]->GetComponent<engine::MeshRenderer>()) {
        // A new mesh replaces the renderer's pointer instead of editing the old one in place.
        renderer->mesh =
            std::make_shared<const engine::MeshData>(models::Locomotive(TrainLookOf(model, model.length)));
    }
}
