/*
 * Maps the gift page's button target to a function that answers BTN_BACK by opening the main menu
 * and ignores other commands.
 */
#include "scenes/menu_page_stand_ins.h"

#include "frontend/ui_handler.h"

namespace {

void BackToMainMenu(const std::string& click) {
    if (click == "BTN_BACK") {
        if (UIHandler* pages = UIHandler::Instance()) {
            pages->RequestToEnableObject(UIHandler::MainMenu);
        }
    }
}

} // namespace

std::map<std::string, std::function<void(const std::string&)>> MenuPageStandIns() {
    return {
        {"gift", BackToMainMenu},
    };
}
