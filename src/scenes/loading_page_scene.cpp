/*
 * Builds the loading layout, then the LoadingPage component, and hands that component the bar's
 * image if the layout has a bar; without one the field keeps its default.
 */
#include "scenes/loading_page_scene.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "frontend/loading_page.h"
#include "scenes/front_end_layout.h"
#include "scenes/startup_scene.h"

void BuildLoadingPageScene(engine::Engine& engine) {
    AddGameManagerObject(engine);
    engine::GameObject* bar = BuildLoadingLayout(engine, "loading", "_ProgressBarSlider");
    auto* page = engine.CreateObject("LoadingPage")->AddComponent<LoadingPage>();
    if (bar) {
        page->_ProgressBarSlider = bar->GetComponent<engine::Image>();
    }
}
