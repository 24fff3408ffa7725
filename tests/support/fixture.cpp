#include "support/fixture.h"

#include <atomic>
#include <random>

#include <unistd.h>

#include "ads/ad_manager.h"
#include "frontend/sound_controller.h"
#include "scenes/scene_registry.h"
#include "state/game_manager.h"
#include "state/global_variables.h"

namespace testing_support {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("steelrail-test-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(counter++) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

EngineFixture::EngineFixture() {
    GlobalVariables::ResetForNewProcess();
    GameManager::ResetStatics();
    AdManager::ClearToasts();
    SoundController::ResetEngineSoundFlags();
    // As the game does when it registers its scenes: the pages hear the game manager.
    ConnectGameManagerListeners();
    store = engine::SettingsStore::Open(dataDir.path());
    engine::SettingsStore::SetCurrent(store.get());
    engine = std::make_unique<engine::Engine>();
}

EngineFixture::~EngineFixture() {
    engine.reset();
    engine::SettingsStore::SetCurrent(nullptr);
}

void EngineFixture::Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        engine->Frame(dt);
    }
}

void EngineFixture::RunFor(double seconds, float dt) {
    const double end = engine->clock().unscaledTime + seconds - dt * 0.5;
    while (engine->clock().unscaledTime < end) {
        engine->Frame(dt);
    }
}

void EngineFixture::ReopenStore() {
    engine::SettingsStore::SetCurrent(nullptr);
    store.reset();
    store = engine::SettingsStore::Open(dataDir.path());
    engine::SettingsStore::SetCurrent(store.get());
}

} // namespace testing_support
