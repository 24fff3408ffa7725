#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class Engine;
class Text;
} // namespace engine
class UiBuilder;

/// The menu's colours (the HUD's look: slate panels, gold for titles and coins).
namespace menu_colours {
inline const glm::vec4 kSlate{0.24f, 0.30f, 0.38f, 1.0f};
inline const glm::vec4 kGreen{0.18f, 0.55f, 0.24f, 1.0f};
inline const glm::vec4 kRed{0.75f, 0.22f, 0.17f, 1.0f};
inline const glm::vec4 kGold{0.97f, 0.78f, 0.25f, 1.0f};
inline const glm::vec4 kPanel{0.12f, 0.16f, 0.22f, 0.88f};
inline const glm::vec4 kDim{0.62f, 0.66f, 0.72f, 1.0f};
} // namespace menu_colours

/// Keys and the game controller on a menu page: Tab, the arrows and the d-pad move a yellow ring
/// through the page's buttons, Enter, Space and A press the one it is on, Esc and B press the
/// page's back button. Presses go through the same touch path a finger uses, so a key can do
/// nothing a player's finger could not.
class PageFocus {
public:
    /// The buttons in focus order (top to bottom, left to right) and the one the focus starts on.
    std::vector<std::string> order;
    std::string primary;
    /// Where the focus starts when `primary` is not shown, tried in turn: a page whose primary
    /// action changes (the train page's play, buy and watch share one place) lists the others.
    std::vector<std::string> otherPrimaries;
    std::string backButton = "BTN_BACK";
    /// When set, left and right (and A and D) press these wherever the focus is, instead of moving
    /// it: the train page's arrows step through the trains.
    std::string leftButton, rightButton;
    /// The ring shows from the page's first frame and follows the primary action when the focused
    /// button goes, rather than waiting for a key.
    bool alwaysShown = false;
    /// The yellow outline, laid over the focused button.
    engine::Ref<engine::GameObject> ring;

    /// Reads this frame's keys; call once a frame while the page is shown.
    void HandleKeys(engine::Engine& e);
    /// Moves the focus `step` places along the order, over buttons that are not shown; 0 puts it
    /// back on the primary button when the focused one is gone.
    void Move(engine::Engine& e, int step);
    /// Puts the focus on `name` and the ring around it.
    void FocusOn(engine::Engine& e, const std::string& name);
    /// With `alwaysShown`: puts the focus back on a shown button if its own is gone, and the ring
    /// around it. Call when the page changes which buttons it shows.
    void Refresh(engine::Engine& e);
    const std::string& focused() const { return focused_; }

private:
    void ShowRing(engine::Engine& e);
    std::string focused_;
};

/// Adds the focus ring to `parent`; made after the page's buttons, it is drawn over them.
engine::GameObject* MakeFocusRing(engine::Engine& e, engine::GameObject* parent);

/// The balance panel every menu page shows top right ("TEX_COINS" in gold, the "TEX_COINS_PLUS"
/// button beside it delivering its name to `onClick`); returns the balance text.
engine::Text* BuildCoinPanel(UiBuilder& ui, engine::GameObject* parent,
                             const std::function<void(const std::string&)>& onClick);

/// The page's title ("TEX_TITLE") in gold, top centre, where every menu page shows it.
engine::Text* BuildPageTitle(UiBuilder& ui, engine::GameObject* parent, const std::string& title);

/// The red BACK every menu page shows bottom left, delivering "BTN_BACK" to `onClick`.
void BuildBackButton(UiBuilder& ui, engine::GameObject* parent,
                     const std::function<void(const std::string&)>& onClick);

/// Spreads a row of cards (anchored at the page's middle) across the window: their middles
/// `widest` apart where the window has room, closer in a narrower one, so the row keeps the
/// 20-unit margins. Their portrait places are left alone. Returns the step between middles.
float SpreadCardRow(const std::vector<engine::Ref<engine::GameObject>>& cards, float widest);

/// A click on a front-end page, as every page answers one: the click sound, then `delay` seconds
/// of game time, then `then`. Started on the page, it ends with it: a page switched off or
/// destroyed while it waits never runs the action. Each press is a sequence of its own, so two
/// quick presses are two actions.
engine::Routine AfterMenuClick(float delay, std::function<void()> then);

/// The menu scene's wait between a click's sound and its action: the page switcher's navigation
/// time, or none when the scene has no switcher.
float MenuNavigationTime();
