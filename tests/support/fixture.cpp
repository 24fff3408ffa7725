/*
 * Sets up and drives the game for tests, either as a bare engine with a temporary store or as a
 * whole headless game. Both ways begin by resetting the process-wide state, since tests in one
 * process share it. The store is reached through a current pointer that does not own it, so the
 * pointer is set after opening and cleared before the store goes away. The run helpers step
 * simulated time and do not wait on a real clock.
 */
#include "support/fixture.h"

#include <atomic>
#include <random>
#include <sstream>

#include <unistd.h>

#include "app/game.h"
#include "app/script.h"
#include "scenes/scene_registry.h"
#include "state/process_state.h"

namespace testing_support {

TempDir::TempDir() {
    // The process id and the random number keep parallel test processes apart, and the counter
    // separates directories made within one process.
    static std::atomic<int> counter{0};
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("steelrail-test-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(counter++) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

EngineFixture::EngineFixture() {
    ProcessState::ResetAll();
    // As the game does when it registers its scenes: the pages hear the game manager.
    ConnectGameManagerListeners();
    store = engine::SettingsStore::Open(dataDir.path());
    engine::SettingsStore::SetCurrent(store.get());
    engine = std::make_unique<engine::Engine>();
}

EngineFixture::~EngineFixture() {
    // The engine goes first, while the store is still current for whatever its teardown touches.
    // The store and then its directory follow as members, in reverse order of declaration.
    engine.reset();
    engine::SettingsStore::SetCurrent(nullptr);
}

void EngineFixture::Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        engine->Frame(dt);
    }
}

void EngineFixture::RunFor(double seconds, float dt) {
    // Stopping half a frame early absorbs rounding in the summed time: 1 s at 60 frames a second
    // runs 60 frames, not a 61st.
    const double end = engine->clock().unscaledTime + seconds - dt * 0.5;
    while (engine->clock().unscaledTime < end) {
        engine->Frame(dt);
    }
}

void EngineFixture::ReopenStore() {
    // The old store is closed before the same directory is opened again, so the new one sees just
    // what reached the disk.
    engine::SettingsStore::SetCurrent(nullptr);
    store.reset();
    store = engine::SettingsStore::Open(dataDir.path());
    engine::SettingsStore::SetCurrent(store.get());
}

} // namespace testing_support

namespace testing_support {

void RunGameFor(app::Game& game, double seconds) {
    const double end = game.simSeconds() + seconds - 1e-6;
    while (game.simSeconds() < end) {
        game.Step();
    }
}

bool RunGameUntil(app::Game& game, const std::function<bool()>& done, double seconds) {
    const double end = game.simSeconds() + seconds;
    while (game.simSeconds() < end) {
        // The condition is tested before stepping, so one that already holds costs no step; the
        // last return covers the final step.
        if (done()) {
            return true;
        }
        game.Step();
    }
    return done();
}

app::Options PlainGameOptions() {
    app::Options options;
    options.adKinds = {"rewarded"};
    options.adLatency = 0.0;
    options.adVideoSeconds = 5.0;
    options.consent = "no";
    return options;
}

std::unique_ptr<app::Game> StartHeadlessScene(const TempDir& dir, const std::string& scene) {
    ProcessState::ResetAll();
    app::Options options = PlainGameOptions();
    options.headless = true;
    options.dataDir = dir.path().string();
    options.scene = scene;
    auto game = std::make_unique<app::Game>(options);
    game->Start();
    game->Step();
    return game;
}

std::vector<nlohmann::json> PlayScript(app::Options options, const std::string& script,
                                       const std::function<void()>& beforeStart) {
    ProcessState::ResetAll();
    app::ScriptParseResult parsed = app::ParseScript(script);
    EXPECT_TRUE(parsed.errors.empty());
    options.headless = true;
    testing::internal::CaptureStdout();
    {
        app::Game game(options, std::move(parsed));
        if (beforeStart) {
            beforeStart();
        }
        game.Start();
        game.RunHeadless();
        EXPECT_EQ(game.scriptError(), "");
    }
    std::istringstream out(testing::internal::GetCapturedStdout());
    std::vector<nlohmann::json> states;
    for (std::string line; std::getline(out, line);) {
        // Lines that do not open with a brace are other output and are skipped.
        if (!line.empty() && line.front() == '{') {
            states.push_back(nlohmann::json::parse(line));
        }
    }
    return states;
}

} // namespace testing_support
