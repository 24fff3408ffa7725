#include "ui_kit/button_anims.h"

#include "engine/tween/tween.h"

void ButtonAnims::CallAllAnims() {
    ++playCount;
    int i = 0;
    for (engine::Transform* child : transform().children()) {
        engine::GameObject* o = &child->gameObject();
        engine::Tween::cancel(o);
        o->transform().localScale = glm::vec3(0.01f);
        engine::Tween::scale(o, glm::vec3(1.0f), duration)
            .setDelay(stagger * static_cast<float>(i++))
            .setEase(engine::EaseType::OutBack)
            .setIgnoreTimeScale(true);
    }
}

void ButtonAnims::ReverseAll() {
    for (engine::Transform* child : transform().children()) {
        engine::Tween::cancel(&child->gameObject());
        child->localScale = glm::vec3(1.0f);
    }
}
