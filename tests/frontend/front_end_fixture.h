#pragma once

// The front end as a player meets it: app::Game headless on a fresh data directory, started on
// a named scene, driven by taps on its buttons.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "app/game.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_helpers.h"
#include "frontend/store_page_handler.h"
#include "frontend/ui_handler.h"
#include "state/game_manager.h"
#include "state/global_variables.h"
#include "state/prefs.h"
#include "state/process_state.h"
#include "support/fixture.h"

namespace testing_support {

class FrontEndFixture : public ::testing::Test {
protected:
    /// Starts a fresh process on `scene`; `before` runs once the saved progress is open.
    void Start(const std::string& scene, const std::function<void()>& before = {}) {
        // A later visit of the same process finds the store's decoration where the last one left it.
        const int storeDecoration = StorePageHandler::Random;
        ProcessState::ResetAll();
        if (nextVisitOfSameProcess) {
            StorePageHandler::Random = storeDecoration;
        }
        app::Options options = testing_support::PlainGameOptions();
        options.headless = true;
        options.dataDir = dataDir.path().string();
        options.scene = scene;
        if (adjustOptions) {
            adjustOptions(options);
        }
        game = std::make_unique<app::Game>(options);
        if (before) {
            before();
        }
        game->Start();
        game->Step();
    }
    void TearDown() override { game.reset(); }

    void RunFor(double seconds) { testing_support::RunGameFor(*game, seconds); }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        return testing_support::RunGameUntil(*game, done, seconds);
    }
    bool RunUntilScene(const std::string& name, double seconds = 10.0) {
        return RunUntil([&] { return scene() == name; }, seconds);
    }

    engine::Engine& eng() { return game->engine(); }
    std::string scene() { return eng().activeSceneName(); }
    int page() {
        UIHandler* pages = UIHandler::Instance();
        return pages ? pages->currentPage : -1;
    }
    /// Taps the named button and lets the page's navigation wait pass.
    bool Tap(const std::string& name) {
        if (!engine::ClickByName(eng(), name)) {
            return false;
        }
        RunFor(0.5);
        return true;
    }
    bool Shown(const std::string& name) {
        engine::GameObject* o = eng().Find(name);
        return o && o->activeInHierarchy();
    }

    /// Changes the plain options before the game is made (the ads served, say).
    std::function<void(app::Options&)> adjustOptions;
    /// Keeps the store's turn of decorations, as a process that visits the menu again does.
    bool nextVisitOfSameProcess = false;
    TempDir dataDir;
    std::unique_ptr<app::Game> game;
};

} // namespace testing_support
