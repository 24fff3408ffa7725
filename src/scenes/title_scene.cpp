/*
 * Assembles the splash from the persistent game manager, the title loading layout and a handler
 * given GameUI as its next scene.
 */
#include "scenes/title_scene.h"

#include "engine/core/engine.h"
#include "frontend/title_page_handler.h"
#include "scenes/front_end_layout.h"
#include "scenes/startup_scene.h"

void BuildTitleScene(engine::Engine& engine) {
    AddGameManagerObject(engine);
    BuildLoadingLayout(engine, "title", "");
    auto* title = engine.CreateObject("TitlePageHandler")->AddComponent<TitlePageHandler>();
    title->loadTime = 2.0f;
    title->sceneName = "GameUI";
}
