#pragma once

// The train page as the game opens it, headless, with the page's own buttons, keys and fingers.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "app/game.h"
#include "engine/ads/simulated_ad_network.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helpers.h"
#include "state/game_manager.h"
#include "state/global_variables.h"
#include "state/prefs.h"
#include "state/process_state.h"
#include "support/fixture.h"
#include "world/level_manager.h"

namespace testing_support {

class TrainPageFixture : public ::testing::Test {
protected:
    /// Opens the train page on a store prepared by `save` (run once the store is open, before
    /// the scene starts), and lets it settle past its one-second drag lock.
    void OpenPage(const std::function<void()>& save = {}) {
        ProcessState::ResetAll();
        levelManager::LevelMode = false;
        app::Options options = testing_support::PlainGameOptions();
        options.headless = true;
        options.dataDir = dataDir.path().string();
        options.scene = "TrainSelectionPage";
        game = std::make_unique<app::Game>(options);
        if (save) {
            save();
        }
        game->Start();
        RunFor(1.2);
    }
    void TearDown() override { game.reset(); }

    void RunFor(double seconds) { testing_support::RunGameFor(*game, seconds); }
    engine::Engine& eng() { return game->engine(); }
    engine::Input& input() { return *eng().GetModule<engine::Input>(); }
    engine::SimulatedAdNetwork& ads() { return *eng().GetModule<engine::SimulatedAdNetwork>(); }

    /// Taps a button as a finger does and waits out the page's click sequence.
    bool Tap(const std::string& name) {
        if (!engine::ClickByName(eng(), name)) {
            return false;
        }
        RunFor(0.5);
        return true;
    }
    void Key(const std::string& key) {
        input().QueueKey(key, true);
        game->Step();
        input().QueueKey(key, false);
        RunFor(0.5);
    }
    bool Shown(const std::string& name) {
        const engine::GameObject* o = eng().Find(name);
        return o && o->activeInHierarchy();
    }
    std::string TextOf(const std::string& name) {
        engine::GameObject* o = eng().Find(name);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string("<missing " + name + ">");
    }
    int Shown() { return game->StateJson().value("train_shown", -1); }
    bool Owned(int train) {
        const auto owned = game->StateJson().value("trains_owned", nlohmann::json::array());
        for (const auto& i : owned) {
            if (i == train) {
                return true;
            }
        }
        return false;
    }

    TempDir dataDir;
    std::unique_ptr<app::Game> game;
};

} // namespace testing_support
