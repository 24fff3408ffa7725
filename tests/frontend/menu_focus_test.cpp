// Keys and game pad on the menu pages: the focus moves, Enter presses, Esc goes back.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/menu_focus.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "frontend/front_end_fixture.h"

namespace {

using testing_support::FrontEndFixture;

class MenuFocusTest : public FrontEndFixture {
protected:
    // The press and the release each get their own step, so the menu sees the key go down in one
    // frame and up in a later one. That is only two frames, so a caller expecting a page change
    // must run on for longer.
    void Key(const std::string& key) {
        auto* input = eng().GetModule<engine::Input>();
        input->QueueKey(key, true);
        game->Step();
        input->QueueKey(key, false);
        game->Step();
    }
    std::string Focused() {
        auto* focus = eng().FindObjectOfType<app::MenuFocus>();
        return focus && focus->focused() ? focus->focused()->gameObject().name : std::string("<none>");
    }
};

TEST_F(MenuFocusTest, ArrowsAndTabMoveTheFocusEnterPressesAndEscapeGoesBack) {
    Start("GameUI");
    game->Step();
    EXPECT_EQ(Focused(), "MenuPlayButton") << "the focus starts on the primary action";
    Key("down");
    EXPECT_EQ(Focused(), "MenuSettingsButton");
    Key("down");
    EXPECT_EQ(Focused(), "MenuStoreButton");
    Key("up");
    EXPECT_EQ(Focused(), "MenuSettingsButton");
    Key("right");
    const std::string right = Focused();
    // The button reached is not named; it only has to lie further right than the one left behind.
    EXPECT_GT(engine::UiRectOf(*eng().Find(right)).x, engine::UiRectOf(*eng().Find("MenuSettingsButton")).x)
        << right;
    Key("left");
    EXPECT_EQ(Focused(), "MenuSettingsButton");
    // Tab visits every button once, top to bottom, and comes round again.
    std::set<std::string> visited;
    // Nine page buttons and the follow button under the right-hand column.
    for (int i = 0; i < 10; ++i) {
        // Ten different names in ten presses, and a return to the starting button, together show
        // that no button is skipped or visited twice.
        visited.insert(Focused());
        Key("tab");
    }
    EXPECT_EQ(visited.size(), 10u);
    EXPECT_EQ(Focused(), "MenuSettingsButton");
    while (Focused() != "MenuAchievementButton") {
        Key("tab");
    }

    // The ring sits around the focused button, outside it.
    engine::GameObject* ring = eng().Find("FocusRingCanvas");
    ASSERT_NE(ring, nullptr);
    const engine::Rect button = engine::UiRectOf(*eng().Find("MenuAchievementButton"));
    for (engine::Transform* bar : ring->transform().children()) {
        const engine::Rect r = engine::UiRectOf(bar->gameObject());
        // The ring may reach 4 units beyond the button; the extra 0.01 absorbs float rounding.
        EXPECT_TRUE(r.Min().x >= button.Min().x - 4.01f && r.Max().x <= button.Max().x + 4.01f);
        EXPECT_TRUE(r.Min().y >= button.Min().y - 4.01f && r.Max().y <= button.Max().y + 4.01f);
        // True only for a bar strictly inside on all four sides, so a bar lying along an edge
        // passes.
        EXPECT_FALSE(r.Min().x > button.Min().x && r.Max().x < button.Max().x && r.Min().y > button.Min().y &&
                     r.Max().y < button.Max().y)
            << "a bar inside the button would hide it";
    }

    // Enter presses whatever has the focus, so the focus is walked back to the settings button
    // first.
    while (Focused() != "MenuSettingsButton") {
        Key("tab");
    }
    Key("return");
    RunFor(0.5);
    EXPECT_EQ(page(), UIHandler::Settings);
    EXPECT_EQ(Focused(), "TEX_COINS_PLUS") << "a new page's first green button takes the focus";
    Key("escape");
    RunFor(0.5);
    EXPECT_EQ(page(), UIHandler::MainMenu);
}

TEST_F(MenuFocusTest, TabReadsTheMenuColumnByColumn) {
    Start("GameUI");
    game->Step();
    ASSERT_EQ(Focused(), "MenuPlayButton");
    std::vector<std::string> order;
    for (int i = 0; i < 9; ++i) {
        order.push_back(Focused());
        Key("tab");
    }
    // Down the left column, then down the right one.
    const auto at = [&order](const std::string& name) {
        // Gives a position in the tab order. A name that was not visited gives 9, the end of the
        // list.
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    EXPECT_EQ(order[1], "MenuSettingsButton");
    EXPECT_LT(at("MenuStoreButton"), at("MenuRateButton"));
    EXPECT_LT(at("MenuRateButton"), at("MenuMoreGamesButton"));
    EXPECT_LT(at("MenuMoreGamesButton"), at("MenuAchievementButton"));
}

} // namespace
