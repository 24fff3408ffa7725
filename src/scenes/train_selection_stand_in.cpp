/*
 * Builds a plain train page in code, from a panel, two labels and three buttons, and handles its
 * clicks in a small component. The buttons share one callback that passes their command string to
 * OnClick. Play stores the chosen train and moves on to the loading page; the other two return to
 * the menu scene, after recording in a global which menu page is wanted there.
 */
#include "scenes/train_selection_stand_in.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "frontend/menu_page_handler.h"
#include "frontend/sound_controller.h"
#include "frontend/ui_handler.h"
#include "scenes/startup_scene.h"
#include "state/global_variables.h"
#include "state/prefs.h"
#include "ui_kit/ui_builder.h"
#include "world/level_manager.h"

namespace {

/// Carries the scene's timed sequences (the loads wait a frame, as the menu's do).
class TrainPageStandIn : public engine::Behaviour {
public:
    void Start() override { GlobalVariables::mCurrentScene = eCURRENT_SCENE::TrainSelection; }

    // Commands are matched by exact text against the strings given to the buttons below; an
    // unknown one is ignored.
    void OnClick(const std::string& click) {
        if (click == "BTN_PLAY") {
            prefs::SetInt("SelectedTrain", GlobalVariables::i_CurrentTrainSelected);
            StartRoutine(RequestToLoadNextScene(0.0f, "LoadingPage", GlobalVariables::loadScene));
        } else if (click == "BTN_BACK") {
            // Level mode is tested first, so it wins if the multiplayer flag is set too; with
            // neither set, the mode page is chosen.
            GlobalVariables::iMenuEnableIndex = levelManager::LevelMode ? UIHandler::LevelSelection
                                                : GlobalVariables::isMultiPlayerMode
                                                    ? UIHandler::RaceSelection
                                                    : UIHandler::ModeSelection;
            engine::Engine::current().LoadScene("GameUI");
        } else if (click == "TEX_COINS_PLUS") {
            GlobalVariables::iMenuEnableIndex = UIHandler::Store;
            engine::Engine::current().LoadScene("GameUI");
        }
    }
};

} // namespace

void BuildTrainSelectionStandIn(engine::Engine& e) {
    AddGameManagerObject(e);
    e.CreateObject("SoundController")->AddComponent<SoundController>();
    auto* page = e.CreateObject("TrainSelectionHandler")->AddComponent<TrainPageStandIn>();
    const engine::Ref<TrainPageStandIn> ref(page);
    // Captures a Ref by value, so the callback outlives this function and drops clicks once the
    // page is gone.
    const auto send = [ref](const std::string& command) {
        if (ref) {
            ref->OnClick(command);
        }
    };
    const glm::vec4 backdrop{0.07f, 0.09f, 0.13f, 1.0f};
    const glm::vec4 slate{0.12f, 0.16f, 0.22f, 0.88f};
    const glm::vec4 accent{0.97f, 0.78f, 0.25f, 1.0f};
    const glm::vec4 go{0.18f, 0.55f, 0.24f, 0.95f};
    const glm::vec4 button{0.16f, 0.2f, 0.28f, 0.92f};
    UiBuilder ui(e);
    engine::GameObject* canvas = ui.Canvas("TrainSelectionCanvas", 0);
    ui.Panel(canvas, "TrainSelectionBackdrop", {{0.5f, 0.5f}, {0, 0}, {4000, 3000}}, backdrop);
    engine::GameObject* panel =
        ui.Panel(canvas, "TrainSelectionPanel", {{0.5f, 0.5f}, {0, 0}, {760, 540}}, slate, 16);
    ui.Label(panel, "TrainSelectionTitle", {{0.5f, 1}, {0, -50}, {712, 56}}, "CHOOSE A TRAIN", 44, accent);
    // The coin total is read once, while the page is built. Offsets run from the panel's top edge
    // here: the label spans -240 to 160 across, leaving 8 units before the plus button, which
    // starts at 168.
    ui.Label(panel, "TrainSelectionCoins", {{0.5f, 1}, {-40, -130}, {400, 40}},
             std::to_string(prefs::GetInt(keys::totalCoins)) + " coins", 24, accent);
    ui.Button(panel, "TrainCoinsPlusButton", {{0.5f, 1}, {200, -130}, {64, 64}}, "TEX_COINS_PLUS", send, "",
              "+", button);
    ui.Button(panel, "TrainPlayButton", {{0.5f, 0.5f}, {0, -20}, {320, 104}}, "BTN_PLAY", send, "", "PLAY",
              go);
    ui.Button(panel, "TrainBackButton", {{0.5f, 0}, {0, 68}, {240, 88}}, "BTN_BACK", send, "", "BACK",
              button);
}
