#include "ui_kit/button_anims.h"

#include "engine/core/game_object.h"

void ButtonAnims::Start() {
    Collect();
    if (mb_IsOnStart) {
        CallAllAnims();
    }
}

void ButtonAnims::Collect() {
    collected_ = true;
    _buttons.clear();
    for (MoveUIBase* element : gameObject().GetComponentsInChildren<MoveUIBase>()) {
        _buttons.emplace_back(element);
    }
}

void ButtonAnims::CallAllAnims() {
    // An owner may open the popup in the frame the group was built, before it has started.
    if (!collected_ && _buttons.empty()) {
        Collect();
    }
    for (const engine::Ref<MoveUIBase>& element : _buttons) {
        if (element) {
            element->CallStart();
        }
    }
}

void ButtonAnims::ReverseAll() {
    for (const engine::Ref<MoveUIBase>& element : _buttons) {
        if (element) {
            element->Reverse();
        }
    }
}
