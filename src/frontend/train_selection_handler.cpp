#include "frontend/train_selection_handler.h"

#include "engine/core/instance_slot.h"
#include "state/game_manager.h"
#include "state/prefs.h"
#include "ui_kit/text_util.h"

engine::Ref<TrainSelectionHandler> TrainSelectionHandler::_instance;

TrainSelectionHandler* TrainSelectionHandler::Instance() {
    return engine::FindInstance(_instance);
}

void TrainSelectionHandler::ListenToGameManager() {
    // Once a process; the page is looked up at each notice, so one opened later is found too.
    static const bool subscribed = [] {
        GameManager::listeners.trainsChanged.push_back([] {
            if (auto* page = Instance()) {
                page->ResetData();
            }
        });
        return true;
    }();
    (void)subscribed;
}

void TrainSelectionHandler::ResetData() {
    ++resetCount;
    if (GameManager::Instance()) {
        SetText(_totalCoins, std::to_string(prefs::GetInt(keys::totalCoins)));
    }
}
