#include "scenes/scene_registry.h"

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "frontend/train_selection_handler.h"
#include "race/multiplayer_selection_page.h"
#include "scenes/ad_sample_scenes.h"
#include "scenes/free_mode_scene.h"
#include "scenes/game_levels_scene.h"
#include "scenes/game_ui_scene.h"
#include "scenes/loading_page_scene.h"
#include "scenes/race_scene.h"
#include "scenes/startup_scene.h"
#include "scenes/theme_preview_scene.h"
#include "scenes/title_scene.h"
#include "scenes/train_selection_scene.h"
#include "scenes/tutorial_scene.h"

void ConnectGameManagerListeners() {
    TrainSelectionHandler::ListenToGameManager();
    MultiplayerSelectionPage::ListenToGameManager();
    AdManager::ListenToGameManager();
}

namespace {

// The names are string literals, so the views SceneNames returns stay valid for the whole run.
struct SceneEntry {
    const char* name;
    int buildIndex;
    void (*build)(engine::Engine&);
};

// Build index 0 is where the platform starts and 1 is what it opens first; the preview of the
// race landscapes is a tool, so it stands apart from the game's own scenes.
constexpr SceneEntry kScenes[] = {
    {"Startup", 0, BuildStartupScene},
    {"TitlePage", 1, BuildTitleScene},
    {"GameUI", 2, BuildGameUIScene},
    {"LoadingPage", 3, BuildLoadingPageScene},
    {"TrainSelectionPage", 4, BuildTrainSelectionScene},
    {"TutorialMode", 5, BuildTutorialScene},
    {"Game_levels", 6, BuildGameLevelsScene},
    {"FreeMode-Unlimited", 7, BuildFreeModeScene},
    {"MultiPlayerMode", 8, BuildRaceScene},
    {"ThemePreview", 90, BuildThemePreviewScene},
};

} // namespace

void RegisterAllScenes(engine::Engine& engine) {
    ConnectGameManagerListeners();
    for (const SceneEntry& scene : kScenes) {
        engine.RegisterScene({scene.name, scene.buildIndex, scene.build});
    }
    // The ad framework's test pages stand apart from the game's scenes, as tools do.
    int buildIndex = 100;
    for (const AdSampleScenes::SampleScene& scene : AdSampleScenes::Scenes()) {
        engine.RegisterScene({scene.name, buildIndex++, scene.build});
    }
}

std::vector<std::string_view> SceneNames() {
    std::vector<std::string_view> names;
    for (const SceneEntry& scene : kScenes) {
        names.emplace_back(scene.name);
    }
    for (const AdSampleScenes::SampleScene& scene : AdSampleScenes::Scenes()) {
        names.emplace_back(scene.name);
    }
    return names;
}
