#pragma once

// The real campaign scene, run headless through app::Game and driven with the player's controls.
// Shared by the run suite and the end-to-end suite.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"

#include "ads/ad_manager.h"
#include "app/game.h"
#include "engine/ads/simulated_ad_network.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helpers.h"
#include "run/game_play_manager.h"
#include "run/game_timer_handler.h"
#include "run/level_enabler.h"
#include "state/game_manager.h"
#include "state/global_variables.h"
#include "state/process_state.h"
#include "support/fixture.h"
#include "world/train_break_script.h"
#include "world/train_collision_handler.h"
#include "world/train_movement_script.h"

namespace testing_support {

class GameSceneFixture : public ::testing::Test {
protected:
    /// Loads a gameplay scene ("Game_levels" unless told), stepped at a fixed `fps`, and runs it
    /// until the opening camera views have handed over to the run.
    void StartScene(bool autopilot = false, int level = 1, const std::string& scene = "Game_levels",
                    double fps = 60.0) {
        ProcessState::ResetAll();
        app::Options options = testing_support::PlainGameOptions();
        options.headless = true;
        options.dataDir = dataDir.path().string();
        options.scene = scene;
        options.autopilot = autopilot;
        options.level = level;
        options.fps = fps;
        options.seed = sceneSeed;
        game = std::make_unique<app::Game>(options);
        game->Start();
        ASSERT_TRUE(RunUntil([] { return GlobalVariables::mGameState == eGAME_STATE::GamePlay; }, 10.0))
            << "the run never left its opening views";
    }

    void TearDown() override { game.reset(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            game->Step();
        }
    }
    void RunFor(double seconds) { testing_support::RunGameFor(*game, seconds); }
    /// Steps until `done` holds or `seconds` of simulated time pass; true when it held.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        return testing_support::RunGameUntil(*game, done, seconds);
    }

    engine::Engine& eng() { return game->engine(); }
    /// The named object whether it is switched on or not.
    engine::GameObject* AnyObject(const std::string& name) {
        const auto all = eng().AllObjects();
        const auto it =
            std::find_if(all.begin(), all.end(), [&](engine::GameObject* o) { return o->name == name; });
        return it == all.end() ? nullptr : *it;
    }
    GamePlayManager& gpm() { return *GamePlayManager::Instance(); }
    /// Whether the named popup or interface canvas is showing.
    bool CanvasShown(const char* name) {
        engine::GameObject* o = eng().Find(name);
        auto* canvas = o ? o->GetComponent<engine::Canvas>() : nullptr;
        return canvas && canvas->enabled();
    }
    TrainMovementScript& train() { return *gpm()._trainMovementScript; }
    engine::SimulatedAdNetwork& ads() { return *eng().GetModule<engine::SimulatedAdNetwork>(); }
    std::string TextOf(const std::string& name) {
        engine::GameObject* o = eng().Find(name);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string("<missing " + name + ">");
    }
    float SliderValue(const std::string& name) {
        engine::GameObject* o = eng().Find(name);
        auto* s = o ? o->GetComponent<engine::Slider>() : nullptr;
        return s ? s->value() : -999.0f;
    }
    bool SetSlider(const std::string& name, float value) {
        return engine::SetSliderByName(eng(), name, value);
    }
    bool Press(const std::string& name) { return engine::PressByName(eng(), name); }
    bool Release(const std::string& name) { return engine::ReleaseByName(eng(), name); }
    bool Click(const std::string& name) { return engine::ClickByName(eng(), name); }

    TempDir dataDir;
    /// The scene seed the next StartScene runs with (--seed); the game's own when unset.
    std::optional<std::uint32_t> sceneSeed;
    std::unique_ptr<app::Game> game;
};

} // namespace testing_support
