#pragma once

#include <functional>

#include <nlohmann/json_fwd.hpp>

class UiBuilder;
namespace engine {
class Engine;
}

/// The rating, share, follow and exit popups, the maker's menu picture and promoted-game tile,
/// and the reminders, as the scene builders put them on their scenes.
namespace PromoPopups {

/// The main menu's: exit confirmation (opened by the back key while `mainMenuShown` holds),
/// rating, share, follow buttons, the menu picture, the promoted-game tile and the reminders.
void BuildMenuPopups(UiBuilder& ui, engine::Engine& e, std::function<bool()> mainMenuShown);
/// The rating and share popups a level's result may open.
void BuildLevelPopups(UiBuilder& ui);

/// Adds the shown popups to "popups", and "shared" (texts put on the clipboard) and "reminders".
void Report(nlohmann::json& j);

} // namespace PromoPopups
