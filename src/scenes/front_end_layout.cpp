/*
 * Builds the loading screen from its layout and picks out the progress bar through a callback
 * while the elements are made.
 */
#include "scenes/front_end_layout.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "ui_kit/ui_builder.h"

engine::GameObject* BuildLoadingLayout(engine::Engine& e, const std::string& run,
                                       const std::string& barName) {
    engine::GameObject* bar = nullptr;
    LayoutWiring wiring;
    wiring.run = run;
    // Writes to a local by reference, so it must run inside BuildUiLayout, before this function
    // returns.
    wiring.onBuilt[barName] = [&bar](engine::GameObject& object) {
        bar = &object;
        if (auto* image = object.GetComponent<engine::Image>()) {
            image->fillMethod = engine::FillMethod::Horizontal;
            image->fillAmount = 0.0f;
        }
    };
    UiBuilder ui(e);
    BuildUiLayout(ui, ReadContentUiLayout("loading.json"), wiring);
    return bar;
}
