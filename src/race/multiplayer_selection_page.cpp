#include "race/multiplayer_selection_page.h"

#include "engine/core/instance_slot.h"
#include "state/game_manager.h"
#include "state/prefs.h"
#include "ui_kit/text_util.h"

engine::Ref<MultiplayerSelectionPage> MultiplayerSelectionPage::_instance;

MultiplayerSelectionPage* MultiplayerSelectionPage::Instance() {
    return engine::FindInstance(_instance);
}

void MultiplayerSelectionPage::ListenToGameManager() {
    // Once a process; the page is looked up at each notice, so one opened later is found too.
    static const bool subscribed = [] {
        GameManager::listeners.entryFeePaid.push_back([] {
            if (auto* page = Instance()) {
                page->TotalCoinInfo();
            }
        });
        return true;
    }();
    (void)subscribed;
}

void MultiplayerSelectionPage::TotalCoinInfo() {
    SetText(_totalCoins, std::to_string(prefs::GetInt(keys::totalCoins)));
}
