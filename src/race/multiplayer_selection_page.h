#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

/// The race page of the menu. So far: its coin text, refreshed after an entry fee is paid.
class MultiplayerSelectionPage : public engine::Behaviour {
public:
    static MultiplayerSelectionPage* Instance();
    /// Shows the new balance on the open page whenever the game manager takes an entry fee.
    static void ListenToGameManager();

    engine::Ref<engine::Text> _totalCoins;

    /// The coin text shows the stored balance.
    void TotalCoinInfo();

private:
    static engine::Ref<MultiplayerSelectionPage> _instance;
};
