#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

/// The train selection page. So far it carries what the game manager needs of it: the cached
/// page and the refresh after a train becomes owned.
class TrainSelectionHandler : public engine::Behaviour {
public:
    static TrainSelectionHandler* Instance();
    /// Refreshes the open page whenever the game manager stores a newly owned train.
    static void ListenToGameManager();

    engine::Ref<engine::Text> _totalCoins;
    std::vector<int> TrainCost;
    int resetCount = 0; // how often the page refreshed (read by tests and the state report)

    /// Refreshes every part of the page for the train shown.
    void ResetData();

private:
    static engine::Ref<TrainSelectionHandler> _instance;
};
