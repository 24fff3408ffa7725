#pragma once

#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

/// Loads `levelName` after `lTime` seconds with `nextLevelLoad` as the scene the loading scene
/// opens next (the request pattern of the menu and train pages).
engine::Routine RequestToLoadNextScene(float lTime, std::string levelName, std::string nextLevelLoad);

/// The main menu page: play (the tutorial on the very first press, the mode page after that),
/// settings, store and gift.
class MenuPageHandler : public engine::Behaviour {
public:
    static MenuPageHandler* Instance();

    void Start() override;
    /// The click sound, the navigation wait, then the button's action.
    void OnClick(const std::string& _click);
    /// The action of the button named `_click`; a name it does not know does nothing.
    void OnClickComplete(const std::string& _click);

private:
    static engine::Ref<MenuPageHandler> _instance;
};
