// The menu pages in real windows of other shapes: every button on screen and clear of the others.

#include <string>
#include <vector>

#include "app/window_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/ui_space.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"
#include "frontend/ui_handler.h"
#include "support/fixture.h"
#include "window/window_fixture.h"

namespace {

/// Whether no canvas above `o` is switched off.
bool UnderShownCanvases(const engine::GameObject& o) {
    // The walk begins at the object's own transform, so a canvas on `o` itself counts as well as
    // those on its ancestors. An object with no canvas above it counts as shown.
    for (const engine::Transform* t = &o.transform(); t; t = t->parent()) {
        if (const auto* canvas = t->gameObject().GetComponent<engine::Canvas>();
            canvas && !canvas->enabled()) {
            return false;
        }
    }
    return true;
}

// Strict comparisons let rectangles that only share an edge pass as separate: with a at x 0, width
// 10, and b at x 10, the test 10 < 10 is false, so there is no overlap.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(MenuWindowTest, EveryPageKeepsItsButtonsOnScreenAndApartAtOtherWindowSizes) {
    for (const glm::ivec2 size : {glm::ivec2(800, 600), glm::ivec2(1920, 1080), glm::ivec2(2560, 1080)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        window_test::UseOffscreenVideo();
        window_test::ResetProcessState();
        testing_support::TempDir dir;
        app::Options options = testing_support::PlainGameOptions();
        options.headless = true;
        options.scene = "GameUI";
        options.dataDir = dir.path().string();
        // The directory is declared before the game that is given its path, and the window loop
        // after the game, so they are destroyed in reverse: loop, game, directory.
        app::Game game(options);
        game.Start();
        app::WindowLoopOptions w;
        w.hidden = true;
        w.width = size.x;
        w.height = size.y;
        w.fixedFrameTime = true;
        w.drawEveryFrame = false;
        auto loop = app::WindowLoop::Create(game, w);
        if (!loop) {
            // The skip returns from the whole test, so the remaining sizes are not tried either.
            GTEST_SKIP() << "no OpenGL context can be created here";
        }
        loop->Frame(1.0 / 60.0);
        engine::Engine& e = game.engine();
        // The reference space scales with the window and is centred on it: what a window of
        // another shape shows of it.
        const auto seen = engine::UiSpace(glm::vec2(size)).VisibleReference();
        const engine::Rect screen{seen.x, seen.y, seen.width, seen.height};
        for (int page = 0; page < 7; ++page) {
            SCOPED_TRACE(page);
            UIHandler::Instance()->RequestToEnableObject(page);
            // The page change gets one frame before any rectangle is read.
            loop->Frame(1.0 / 60.0);
            std::vector<engine::Rect> rects;
            for (engine::Button* b : e.FindObjectsOfType<engine::Button>()) {
                if (!UnderShownCanvases(b->gameObject())) {
                    continue; // a hidden popup's buttons are not on screen
                }
                const engine::Rect r = engine::ComputeUiLayout(b->gameObject()).ScreenRect();
                EXPECT_TRUE(r.x >= screen.x && r.y >= screen.y && r.x + r.width <= screen.x + screen.width &&
                            r.y + r.height <= screen.y + screen.height)
                    << b->gameObject().name << " leaves the screen";
                // Comparing only with the rectangles already collected checks each pair once: four
                // buttons make 0 + 1 + 2 + 3 = 6 comparisons.
                for (const engine::Rect& other : rects) {
                    EXPECT_FALSE(Overlap(r, other)) << b->gameObject().name << " overlaps another button";
                }
                rects.push_back(r);
            }
            // Without this, a page that showed no buttons at all would pass, since the checks
            // above would never run.
            EXPECT_FALSE(rects.empty());
        }
    }
}

} // namespace
