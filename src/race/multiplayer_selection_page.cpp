#include "race/multiplayer_selection_page.h"

#include "engine/core/instance_slot.h"
#include "state/prefs.h"
#include "ui_kit/text_util.h"

engine::Ref<MultiplayerSelectionPage> MultiplayerSelectionPage::_instance;

MultiplayerSelectionPage* MultiplayerSelectionPage::Instance() { return engine::FindInstance(_instance); }

void MultiplayerSelectionPage::TotalCoinInfo() { SetText(_totalCoins, std::to_string(prefs::GetInt(keys::totalCoins))); }
