/*
 * Maps each target name to a function that finds its receiver anew on every press and drops the
 * command when there is none.
 */
#include "scenes/button_targets.h"

#include "run/game_play_manager.h"
#include "run/level_enabler.h"

std::map<std::string, std::function<void(const std::string&)>> GameplayButtonTargets() {
    return {
        {"controller",
         [](const std::string& command) {
             if (auto* gpm = GamePlayManager::Instance()) {
                 gpm->OnButtonClick(command);
             }
         }},
        {"levelEnabler",
         [](const std::string& command) {
             if (auto* enabler = LevelEnabler::mee()) {
                 enabler->OnButtonClick(command);
             }
         }},
    };
}
