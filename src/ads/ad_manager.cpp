#include "ads/ad_manager.h"

#include "engine/ads/simulated_ad_network.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "state/game_manager.h"
#include "state/process_state.h"
#include "ui_kit/toast_handler.h"

namespace {
void Keep(std::vector<std::string>& list, std::string entry) {
    list.push_back(std::move(entry));
    if (list.size() > 32) {
        list.erase(list.begin());
    }
}
const ProcessState::Group kAdManagerState{"AdManager", &AdManager::ResetStatics};
} // namespace

void AdManager::ResetStatics() {
    recentToasts_.clear();
    reports_.clear();
    reportCount_ = 0;
}

void AdManager::ShowToast(const std::string& msg) {
    engine::Log("ads")->info("toast: {}", msg);
    Keep(recentToasts_, msg);
    if (ToastHandler::Instance) {
        ToastHandler::Instance->ShowToast(msg);
    }
}

void AdManager::ListenToGameManager() {
    // Once a process, however often the scenes are registered.
    static const bool subscribed = [] {
        GameManager::listeners.toast.push_back([](const std::string& msg) { ShowToast(msg); });
        return true;
    }();
    (void)subscribed;
}

void AdManager::RunActions(PageType page, int level, int coins) {
    Report(std::string(Name(page)) + " " + std::to_string(level) + " " + std::to_string(coins));
}

void AdManager::RunActions(Actiontype action, int level, int coins) {
    Report(std::string(Name(action)) + " " + std::to_string(level) + " " + std::to_string(coins));
}

void AdManager::Report(std::string entry) {
    // No ad network acts on these yet; the log line and the count are what shows a result reached it.
    engine::Log("ads")->info("run action: {}", entry);
    ++reportCount_;
    Keep(reports_, std::move(entry));
}

void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
    engine::SimulatedAdNetwork* network =
        engine::Engine::hasCurrent() ? engine::Engine::current().GetModule<engine::SimulatedAdNetwork>()
                                     : nullptr;
    // A video covers the game: time stands still while it plays and runs again once it closes,
    // before the reward is handed over.
    auto closed = [callback = std::move(SuccessCallback)](bool rewarded) {
        engine::Time::setTimeScale(1.0f);
        if (callback) {
            callback(rewarded);
        }
    };
    if (!network || !network->ShowRewardVideo(std::move(closed))) {
        ShowToast("Reward Ad not available at this time");
        return;
    }
    engine::Time::setTimeScale(0.0f);
}

void AdManager::ShowMoreGames() {
    Keep(reports_, "MoreGames");
}

void AdManager::SetInitialAdIndex() {
    // The rotation positions come with the ad hub; until then there is nothing to reset.
}
