#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "ui_kit/move_ui_base.h"

/// A group of animated elements, such as a popup: its MoveUIBase elements enter and leave
/// together, each after its own delay (which is how a popup's buttons come in one after another).
class ButtonAnims : public engine::Behaviour {
public:
    /// As set in the scene until the group starts; then every MoveUIBase on the group's object
    /// and its active descendants.
    std::vector<engine::Ref<MoveUIBase>> _buttons;
    bool mb_IsOnStart = false;

    void Start() override;

    /// Every element still there plays its entry, in list order.
    void CallAllAnims();
    /// Every element still there plays its exit.
    void ReverseAll();

    /// Refills `_buttons` from the object's hierarchy (what starting the group does).
    void Collect();

private:
    bool collected_ = false;
};
