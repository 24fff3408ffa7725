#include "ads/ad_manager.h"

#include "engine/core/log.h"

void AdManager::ShowToast(const std::string& msg) {
    engine::Log("ads")->info("toast: {}", msg);
    recentToasts_.push_back(msg);
    if (recentToasts_.size() > 16) {
        recentToasts_.erase(recentToasts_.begin());
    }
}
