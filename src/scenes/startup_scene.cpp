#include "scenes/startup_scene.h"

#include "ads/ad_manager.h"
#include "ads/startup_loader.h"
#include "ads/update_pop_handler.h"
#include "ads/xml_reader.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "scenes/front_end_layout.h"
#include "scenes/popups.h"
#include "state/game_manager.h"
#include "ui_kit/ui_builder.h"

void AddGameManagerObject(engine::Engine& engine) {
    engine.CreateObject("GameManager")->AddComponent<GameManager>();
}

namespace {

/// The update offer, on a canvas of its own that outlives the start-up scene.
void AddUpdatePopup(engine::Engine& engine) {
    UiBuilder ui(engine);
    LayoutWiring wiring;
    wiring.targets["update"] = [](const std::string& command) {
        if (UpdatePopHandler* popup = UpdatePopHandler::Instance.get()) {
            popup->OnButtonClick(command);
        }
    };
    BuildPopupLayout(ui, "update_popup.json", std::move(wiring));
    if (engine::GameObject* canvas = engine.Find("UpdatePopHandler")) {
        canvas->AddComponent<UpdatePopHandler>();
    }
}

} // namespace

void BuildStartupScene(engine::Engine& engine) {
    AddGameManagerObject(engine);
    // The framework is made once a run; a second visit to this scene finds it still there.
    if (StartupLoader::Instance) {
        return;
    }
    engine::GameObject* bar = BuildLoadingLayout(engine, "startup", "LoadingBar");
    engine::GameObject* overlay = engine.Find("StartupCanvas");
    engine::GameObject* hub = engine.CreateObject("AdManager");
    auto* loader = hub->AddComponent<StartupLoader>();
    hub->AddComponent<FullScreenController>();
    if (overlay) {
        // The overlay stays until the first scene has loaded, and goes with the loader's say.
        engine.DontDestroyOnLoad(overlay);
        loader->Loading = overlay;
    }
    if (bar) {
        loader->LoadingBar = bar->GetComponent<engine::Image>();
    }
    if (engine::GameObject* text = engine.Find("LoadingTxt")) {
        loader->LoadingTxt = text->GetComponent<engine::Text>();
    }
    AddUpdatePopup(engine);
    AdManager::PrepareDownloads();
    engine::GameObject* readerObject = engine.CreateObject("XMLReader");
    engine.DontDestroyOnLoad(readerObject);
    auto* reader = readerObject->AddComponent<XMLReader>();
    reader->IsEnableXMLDownloadSetup =
        !AdManager::AllCommonUrl.empty() || !AdManager::M_Ad_Configs.MenuAdUrl.empty();
}
