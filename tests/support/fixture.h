#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/settings/settings_store.h"

namespace app {
class Game;
}

namespace testing_support {

/// A fresh directory under the system temp dir, removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// One frame of a headless run at the fixed 60 frames a second (s).
inline constexpr float kFrame = 1.0f / 60.0f;

/// A headless engine with a temporary settings store and every process-wide value at its
/// process-start value, as in a freshly started game.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture();
    ~EngineFixture() override;

    /// Runs `frames` frames of `dt` seconds.
    void Run(int frames, float dt = kFrame);
    /// Runs frames until `seconds` of unscaled time have passed.
    void RunFor(double seconds, float dt = kFrame);
    /// Reopens the store, as a restarted process would.
    void ReopenStore();

    TempDir dataDir;
    std::unique_ptr<engine::SettingsStore> store;
    std::unique_ptr<engine::Engine> engine;
};

/// The options of a game whose ad networks serve reward videos only, loaded at once and 5 s
/// long, with the consent question answered: the screens a player meets with no interstitial,
/// banner, app-open ad or consent dialog over them, and a video for every reward button. Tests
/// of the game's own screens start from these.
app::Options PlainGameOptions();

/// The same for a headless run of the game binary: its command-line flags (a headless run never
/// asks for consent, and leaves no answer saved).
inline constexpr const char* kPlainGameFlags = "--ad-kinds rewarded --ad-latency 0 --ad-video-seconds 5";
/// The same for a run that opens a window: the consent question answered too.
inline constexpr const char* kPlainWindowFlags =
    "--ad-kinds rewarded --ad-latency 0 --ad-video-seconds 5 --consent no";

/// A script's walk from the main menu of a returning player through the mode and level pages
/// (level 1) to the train page, ending once its play button shows.
inline constexpr const char* kMenuToLevelOne = R"(
0 await BTN_PLAY 60
0.5 click BTN_PLAY
0 await BTN_Levels 10
0.5 click BTN_Levels
0 await Level1 10
0.5 click Level1
0 await play 10
0.5 click play
0 await BTN_PLAY 20
)";

/// Steps `game` until `seconds` more of simulated time have passed.
void RunGameFor(app::Game& game, double seconds);
/// Steps `game` until `done` holds or `seconds` of simulated time pass; true when it held.
bool RunGameUntil(app::Game& game, const std::function<bool()>& done, double seconds);

/// A headless game of `scene` on the data dir `dir`, from a fresh process state, started and
/// stepped once, so its scene is built.
std::unique_ptr<app::Game> StartHeadlessScene(const TempDir& dir, const std::string& scene);

/// Plays `script` headless with `options` (from a fresh process state) and returns the lines
/// its `state` verb printed. `beforeStart` runs once the store is open, before the first scene.
std::vector<nlohmann::json> PlayScript(app::Options options, const std::string& script,
                                       const std::function<void()>& beforeStart = {});

} // namespace testing_support
