#pragma once

#include <string>

#include "ads/ad_manager.h"
#include "engine/ads/simulated_ad_network.h"
#include "engine/core/game_object.h"
#include "engine/core/wall_clock.h"
#include "engine/tween/tween_module.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_module.h"
#include "state/game_manager.h"
#include "state/prefs.h"
#include "state/progress.h"
#include "support/fixture.h"

/// A headless engine with the ad network, tweens and a game manager, its wall clock pinned to
/// a chosen instant that moves only when a test moves it.
class RewardsFixture : public testing_support::EngineFixture {
protected:
    RewardsFixture() {
        engine->AddModule<engine::UiModule>(*engine);
        ads_ = &engine->AddModule<engine::SimulatedAdNetwork>();
        ads_->videoSeconds = 0.2;
        ads_->latencySeconds = 0.0;
        engine->AddModule<engine::TweenModule>();
        engine->CreateObject("GameManager")->AddComponent<GameManager>();
        SetNow("2027-03-01T09:00:00");
        AdManager::M_Ad_Configs = Ad_Configs{};
    }
    ~RewardsFixture() override { engine::WallClock::Unpin(); }

    void SetNow(const std::string& iso) {
        engine::WallClock::Pin(*engine::WallClock::ParseIso(iso), nullptr);
    }
    void Later(double hours) { engine::WallClock::Pin(engine::WallClock::Now() + hours * 3600.0, nullptr); }

    engine::SimulatedAdNetwork& ads() { return *ads_; }
    /// Presses what starts a reward video, lets it play to its end (or closes it early) and
    /// lets its outcome arrive.
    template <typename Press> void WatchVideo(engine::SimulatedAdNetwork::Outcome outcome, Press press) {
        ads_->rewardOutcome = outcome;
        // A video is loaded before the press, as the hub's preload keeps one ready.
        if (!ads_->Ready(1, engine::AdKind::Rewarded)) {
            ads_->Load(1, engine::AdKind::Rewarded);
            Run(1);
        }
        press();
        RunFor(ads_->videoSeconds + 0.1);
    }
    std::string TextOf(const std::string& name) {
        engine::GameObject* o = engine->Find(name);
        auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<none>";
    }

private:
    engine::SimulatedAdNetwork* ads_ = nullptr;
};
