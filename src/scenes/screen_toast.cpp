#include "scenes/screen_toast.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui_kit/toast_handler.h"
#include "ui_kit/ui_builder.h"

namespace {
constexpr int kToastSortOrder = 900;  // over every page and popup, under the focus ring
constexpr float kToastSeconds = 2.5f; // long enough to read a sentence
constexpr glm::vec2 kToastSize{760.0f, 64.0f};
} // namespace

void AddScreenToast(engine::Engine& e) {
    UiBuilder ui(e);
    engine::GameObject* canvas = ui.Canvas("ToastCanvas", kToastSortOrder);
    e.DontDestroyOnLoad(canvas);
    engine::GameObject* strip =
        ui.Panel(canvas, "Toast", {{0.5f, 1.0f}, {0.0f, -(20.0f + kToastSize.y / 2.0f)}, kToastSize},
                 {0.12f, 0.16f, 0.22f, 0.94f}, 16.0f);
    engine::Text* text =
        ui.Label(strip, "ToastText", {{0.5f, 0.5f}, {0.0f, 0.0f}, {kToastSize.x - 48.0f, 48.0f}}, "", 24.0f,
                 glm::vec4(1.0f));
    // A message over a button must not take the tap meant for it.
    strip->GetComponent<engine::Image>()->raycastTarget = false;
    text->raycastTarget = false;
    auto* toast = strip->AddComponent<ToastHandler>();
    toast->ToastTxt = engine::Ref<engine::Text>(text);
    toast->shownSeconds = kToastSeconds;
}
