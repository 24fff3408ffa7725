#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ad_controller.h"
#include "ads/ad_manager.h"
#include "ads/firebase_controller.h"
#include "engine/ads/simulated_ad_network.h"
#include "engine/core/link_opener.h"
#include "engine/tween/tween_module.h"
#include "engine/web/web_client.h"
#include "support/fixture.h"

/// An engine with the two simulated networks, the link opener, tweens and a running analytics
/// service, as the game has them once started.
class AdHubFixture : public testing_support::EngineFixture {
protected:
    AdHubFixture() {
        net = &engine->AddModule<engine::SimulatedAdNetwork>();
        engine->AddModule<engine::TweenModule>();
        links = &engine->AddModule<engine::LinkOpener>(true);
        engine->AddModule<engine::Reachability>(engine::Reachability::Force::Online);
        net->latencySeconds = 1.0;
        // Ready at once, as after the service's start-up; no frame has run, so a test still sets
        // the networks' fill before network 2 loads its first video.
        FirebaseController::Create(*engine)->IsFirebaseInitialized = true;
    }

    AdController& ads() { return AdController::Instance(); }
    Ad_Configs& record() { return AdManager::M_Ad_Configs; }

    /// The record's switches as the game ships them: interstitials after a won or failed level.
    void UseShippedSwitches() {
        for (auto& entry : record().M_Ad_ButtonAction) {
            entry.IsActive = false;
        }
        record().M_Ad_ButtonAction[static_cast<size_t>(Actiontype::Lvl_Win)].IsActive = true;
        record().M_Ad_ButtonAction[static_cast<size_t>(Actiontype::Lvl_Fail)].IsActive = true;
    }

    /// Events sent so far, oldest first.
    std::vector<std::string> Events() const {
        const auto& sent = FirebaseController::SentThisRun();
        return {sent.begin(), sent.end()};
    }
    bool Sent(const std::string& name) const {
        const auto events = Events();
        return std::find(events.begin(), events.end(), name) != events.end();
    }
    /// Whether `names` were sent in this order (others may come between).
    bool SentInOrder(const std::vector<std::string>& names) const {
        const auto events = Events();
        auto at = events.begin();
        for (const std::string& name : names) {
            at = std::find(at, events.end(), name);
            if (at == events.end()) {
                return false;
            }
            ++at;
        }
        return true;
    }
    int Requests(int network, engine::AdKind kind) const { return net->requests(network, kind); }

    engine::SimulatedAdNetwork* net = nullptr;
    engine::LinkOpener* links = nullptr;
};
