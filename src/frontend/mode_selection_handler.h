#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "frontend/menu_page_parts.h"
#include "state/menu_page.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine
class UiBuilder;

/// Menu page 3: the way into the campaign levels, the endless line and race mode. Every choice
/// records which gameplay scene the train page opens afterwards and switches the race and
/// campaign flags to match, so backing out of one mode and picking another never mixes them.
class ModeSelectionHandler : public engine::Behaviour {
public:
    static ModeSelectionHandler* Instance();

    static constexpr float kSceneDelay = 0.3f;

    /// The page switcher's request to show a page, set by the menu scene.
    std::function<void(menu::Page page)> requestPage;
    /// Sets the level manager's campaign flag (LevelMode); the menu scene, which sees the level
    /// manager, hands it in.
    std::function<void(bool levelMode)> setLevelMode;
    /// Loads a scene; unset, the engine loads it.
    std::function<void(const std::string& scene)> requestScene;
    /// The page switcher's wait between a click's sound and its action.
    float navigationTime = 0.15f;

    engine::Ref<engine::Text> _totalCoins;
    PageFocus focus;
    /// The three mode cards, left to right, and the button under the first one.
    std::vector<engine::Ref<engine::GameObject>> cards;
    engine::Ref<engine::GameObject> continueButton;

    void Awake() override;
    /// Each showing of the page shows the balance afresh.
    void OnEnable() override;
    void Update() override;

    /// Bound to every button with the button's name: the click sound, then after navigationTime
    /// the button's action.
    void OnClick(const std::string& _click);
    void OnClickComplete(const std::string& _click);
    void TotalCoinInfo();
    /// Loads the train page after `lTime` seconds.
    void RequestToLoadNextScene(float lTime);

    static const std::vector<std::string>& FocusOrder();

private:
    void SetLevelMode(bool on);
    void Show(menu::Page page);
    static engine::Ref<ModeSelectionHandler> _instance;
};

/// Lays out the mode selection page under `parent` (a full-screen page of the menu's canvas) and
/// adds its handler to `parent`. The menu scene connects requestPage and setLevelMode.
ModeSelectionHandler* BuildModeSelectionPage(UiBuilder& ui, engine::GameObject* parent);
