#include "scenes/menu_page_stand_ins.h"

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "frontend/ui_handler.h"
#include "state/game_manager.h"
#include "state/global_variables.h"
#include "world/level_manager.h"

namespace {

void SwitchTo(int page) {
    if (UIHandler* pages = UIHandler::Instance()) {
        pages->RequestToEnableObject(page);
    }
}

engine::Routine TrainPageAfter(float seconds) {
    co_await engine::Wait(seconds);
    engine::Engine::current().LoadScene("TrainSelectionPage");
}

/// The train page opens a moment after the press, so the tap and its sound are seen.
void OpenTrainPage() {
    if (UIHandler* pages = UIHandler::Instance()) {
        pages->StartRoutine(TrainPageAfter(0.3f));
    }
}

void ChooseCampaign() {
    GlobalVariables::loadScene = "Game_levels";
    GlobalVariables::isMultiPlayerMode = false;
    levelManager::LevelMode = true;
}

void ModeSelection(const std::string& click) {
    if (click == "BTN_Levels") {
        ChooseCampaign();
        SwitchTo(UIHandler::LevelSelection);
    } else if (click == "BTN_LevelsStart") {
        ChooseCampaign();
        OpenTrainPage();
    } else if (click == "BTN_ENDLESS") {
        GlobalVariables::loadScene = "FreeMode-Unlimited";
        levelManager::LevelMode = false;
        GlobalVariables::isMultiPlayerMode = false;
        OpenTrainPage();
    } else if (click == "BTN_MULTIPLAYER") {
        GlobalVariables::loadScene = "MultiPlayerMode";
        GlobalVariables::isMultiPlayerMode = true;
        levelManager::LevelMode = false;
        SwitchTo(UIHandler::RaceSelection);
    } else if (click == "BTN_GIFT") {
        SwitchTo(UIHandler::Gift);
    } else if (click == "BTN_STORE" || click == "TEX_COINS_PLUS") {
        SwitchTo(UIHandler::Store);
    } else if (click == "BTN_BACK") {
        SwitchTo(UIHandler::MainMenu);
    }
}

void RaceSelection(const std::string& click) {
    // Fee, race version and race index of each entry button.
    struct Entry {
        const char* button;
        int fee;
        int version;
    };
    static constexpr Entry kEntries[] = {{"BTN_500", 2500, 0}, {"BTN_750", 5000, 1}, {"BTN_1000", 10000, 2}};
    for (const Entry& entry : kEntries) {
        if (click == entry.button) {
            GameManager::RequestTopayEntryFee(entry.fee, entry.version, entry.version);
            return;
        }
    }
    if (click == "BTN_BACK") {
        SwitchTo(UIHandler::ModeSelection);
    }
}

void LevelSelection(const std::string& click) {
    if (click == "play") {
        ChooseCampaign();
        OpenTrainPage();
    } else if (click == "BTN_BACK") {
        SwitchTo(UIHandler::ModeSelection);
    }
}

void BackToMainMenu(const std::string& click) {
    if (click == "BTN_BACK") {
        SwitchTo(UIHandler::MainMenu);
    }
}

} // namespace

std::map<std::string, std::function<void(const std::string&)>> MenuPageStandIns() {
    return {
        {"mode", ModeSelection},
        {"race", RaceSelection},
        {"level", LevelSelection},
        {"gift", BackToMainMenu},
    };
}
