#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class Engine;
class GameObject;
} // namespace engine

namespace app {

/// The element a script or key means by `key`: an active object of that name, or a button that
/// delivers that command, under switched-on canvases. Of several, the top-most one a tap at its
/// centre reaches; a control nothing reaches, or one not interactable, is not shown to a player.
/// Returns the best candidate; `reachable` says whether a tap at its centre would reach it.
engine::GameObject* ShownElement(engine::Engine& e, const std::string& key, bool& reachable);

/// Whether `object` is drawn where a player sees it: some of it inside the window, not shrunk
/// to nothing (a popup about to scale in), and, for a text or a picture, not fully transparent
/// (a text waiting to fade in) and, for a text, with something to read.
bool DrawnOnScreen(const engine::GameObject& object);

/// Keys and game pad on the pages outside a level and on a level's popups: arrows, Tab and the
/// d-pad move a focus over the buttons a finger could tap (in reading order, column by column,
/// starting on the green primary action, which on a popup with a choice is the safe one), Enter,
/// Space and the pad's A tap the focused one, Esc and B press the page's back button. The
/// focused button wears a 4-unit yellow outline. Asleep while a level is driven, where the keys
/// drive the train; a popup of the level takes the focus on its own buttons as it opens.
class MenuFocus : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;

    /// The focused button, if any.
    engine::Button* focused() const { return focused_.get(); }

private:
    void PlaceRing(engine::GameObject* target);

    engine::Ref<engine::Button> focused_;
    engine::Ref<engine::GameObject> ring_;
    engine::Ref<engine::GameObject> bars_[4];
};

} // namespace app
