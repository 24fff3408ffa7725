#include "scenes/scene_registry.h"

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "frontend/train_selection_handler.h"
#include "race/multiplayer_selection_page.h"
#include "scenes/free_mode_scene.h"
#include "scenes/game_levels_scene.h"
#include "scenes/startup_scene.h"

void ConnectGameManagerListeners() {
    TrainSelectionHandler::ListenToGameManager();
    MultiplayerSelectionPage::ListenToGameManager();
    AdManager::ListenToGameManager();
}

void RegisterAllScenes(engine::Engine& engine) {
    ConnectGameManagerListeners();
    engine.RegisterScene({"Startup", 0, BuildStartupScene});
    engine.RegisterScene({"Game_levels", 6, BuildGameLevelsScene});
    engine.RegisterScene({"FreeMode-Unlimited", 7, BuildFreeModeScene});
}
