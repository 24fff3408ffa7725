// The front-end scenes as built from their layouts: every button is wired and fits a finger.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "app/game.h"
#include "engine/render/font.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine_support/test_font.h"
#include "support/fixture.h"

namespace {

TEST(FrontEndScenesTest, EveryButtonIsWiredAndBigEnoughToTapAndNoTextOverflows) {
    const std::unique_ptr<engine::Font> font = engine::Font::Load(testing_support::TestFontPath());
    ASSERT_NE(font, nullptr);
    for (const char* scene : {"Startup", "TitlePage", "GameUI", "LoadingPage", "TrainSelectionPage"}) {
        SCOPED_TRACE(scene);
        // Declared before the game, so the game is destroyed first and its directory is still
        // there while it shuts down.
        testing_support::TempDir dir;
        const std::unique_ptr<app::Game> started = testing_support::StartHeadlessScene(dir, scene);
        app::Game& game = *started;
        // A layout that fails to load still yields a scene, one that holds an error note, so the
        // checks below could pass on almost nothing without this one.
        EXPECT_EQ(game.engine().Find("LayoutError"), nullptr) << "its layout file did not load";
        for (engine::Button* b : game.engine().FindObjectsOfType<engine::Button>(true)) {
            const std::string& name = b->gameObject().name;
            EXPECT_FALSE(b->onClick.empty()) << name << " sends its command nowhere";
            const engine::Rect r = engine::UiRectOf(b->gameObject());
            // The shorter side decides: 90 by 60 passes, 300 by 50 does not.
            EXPECT_GE(std::min(r.width, r.height), 56.0f) << name << " is too small for a finger";
        }
        // Measured with the game's font, line by line, as the text is drawn.
        for (engine::Text* t : game.engine().FindObjectsOfType<engine::Text>(true)) {
            const engine::Rect r = engine::UiRectOf(t->gameObject());
            // Text with one newline counts as two lines, and empty text as one. At font size 30
            // two lines need 60, so a box 59.5 high just passes with the 0.5 allowance.
            const auto lines = static_cast<float>(std::count(t->text.begin(), t->text.end(), '\n') + 1);
            EXPECT_LE(t->fontSize * lines, r.height + 0.5f)
                << t->gameObject().name << " is taller than its box";
            EXPECT_LE(font->Measure(t->text, t->fontSize).width, r.width + 1.0f)
                << t->gameObject().name << " '" << t->text << "' overflows its box";
        }
    }
}

} // namespace
