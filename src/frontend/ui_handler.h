#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "state/menu_page.h"

namespace engine {
class GameObject;
}

/// One page of the menu scene.
struct UIObject {
    std::string objectName; // a label only
    int ID = 0;
    engine::Ref<engine::GameObject> _object;
};

/// The menu scene's page switcher: shows exactly one page at a time, and on arrival the page
/// the scene that sent the player here asked for (GlobalVariables::iMenuEnableIndex).
class UIHandler : public engine::Behaviour {
public:
    /// The pages by name, as every scene names them when it returns to the menu.
    using Page = menu::Page;
    using enum menu::Page;

    static UIHandler* Instance();

    std::vector<UIObject> _UIObject;
    /// The flat backdrop behind every page but the main menu.
    engine::Ref<engine::GameObject> bgUI;
    /// The camera of the 3D menu backdrop; on for the main menu only.
    engine::Ref<engine::GameObject> rendererCamera;
    int currentPage = 0;
    int previousPage = 0;
    /// Seconds between a button press on a front-end page and its action, so the tap is seen.
    float navigationTime = 0.3f;

    void Start() override;
    /// Shows page `_currentPageID` and hides the others; a number no page has hides them all.
    void RequestToEnableObject(int _currentPageID);

private:
    static engine::Ref<UIHandler> _instance;
};
