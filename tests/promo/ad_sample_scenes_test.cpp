// The ad framework's test pages: a walk through the miniature game, with its own coin count.

#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "frontend/front_end_fixture.h"

namespace {

using testing_support::FrontEndFixture;

class AdSampleScenesTest : public FrontEndFixture {
protected:
    std::string Status(const std::string& page) {
        engine::GameObject* o = eng().Find(page + "Status");
        return o ? o->GetComponent<engine::Text>()->text : "<none>";
    }
    bool Reported(const std::string& entry) {
        const auto& r = AdManager::Reports();
        return std::find(r.begin(), r.end(), entry) != r.end();
    }
};

TEST_F(AdSampleScenesTest, TheMiniatureGameReportsEachPageAndKeepsItsOwnCoins) {
    Start("MenuSample");
    EXPECT_EQ(Status("MenuSample"), "Coins: 100");
    EXPECT_FALSE(Reported("Menu 1 0"));
    RunFor(1.1);
    EXPECT_TRUE(Reported("Menu 1 0")) << "after the menu delay";
    ASSERT_TRUE(Tap("PlayBtn"));
    ASSERT_TRUE(RunUntilScene("LevelSelectionSample"));
    EXPECT_TRUE(Reported("Menu_Play 1 0"));
    EXPECT_TRUE(Reported("LvlSelection 1 0"));
    ASSERT_TRUE(Tap("AddCoinsBtn"));
    EXPECT_EQ(Status("LevelSelectionSample"), "Coins: 200");
    EXPECT_EQ(prefs::GetInt("MyCoins"), 200);
    EXPECT_EQ(prefs::GetInt("totalCoins"), 0) << "the game's own balance is not touched";

    ASSERT_TRUE(Tap("StoreBtn"));
    ASSERT_TRUE(RunUntilScene("StoreSample"));
    ASSERT_TRUE(Tap("CloseBtn"));
    ASSERT_TRUE(RunUntilScene("LevelSelectionSample")) << "the store returns where it was opened";

    ASSERT_TRUE(Tap("Level3Btn"));
    ASSERT_TRUE(RunUntilScene("UpgradeSample"));
    EXPECT_TRUE(Reported("Upgrade 1 0"));
    ASSERT_TRUE(Tap("VehicleBtn"));
    ASSERT_TRUE(RunUntilScene("InGameSample"));
    EXPECT_EQ(Status("InGameSample"), "Level3");
    EXPECT_TRUE(Reported("InGame 3 0"));
    engine::ClickByName(eng(), "CompleteBtn");
    RunFor(0.5);
    EXPECT_EQ(scene(), "InGameSample") << "the result buttons wait three seconds";
    RunFor(2.6);
    ASSERT_TRUE(Tap("CompleteBtn"));
    ASSERT_TRUE(RunUntilScene("LevelCompleteSample"));
    EXPECT_TRUE(Reported("Lvl_Win 3 1000"));
    RunFor(0.5);
    EXPECT_TRUE(Reported("LCPage 3 1000"));
    EXPECT_EQ(Status("LevelCompleteSample"), "Reward:1000");
    ASSERT_TRUE(Tap("NextBtn"));
    RunFor(0.5);
    EXPECT_TRUE(Reported("Lvl_Win 4 1000")) << "next plays the following level";
    ASSERT_TRUE(Tap("CloseBtn"));
    ASSERT_TRUE(RunUntilScene("MenuSample"));
    EXPECT_EQ(Status("MenuSample"), "Coins: 200");
}

TEST_F(AdSampleScenesTest, TheCrashPageLeadsToTheFailPageOnlyThroughItsLateCloseButton) {
    Start("PreLFPage");
    EXPECT_EQ(Status("PreLFPage"), "You Crashed");
    RunFor(1.2);
    ASSERT_TRUE(Tap("CloseBtn"));
    ASSERT_TRUE(RunUntilScene("LevelFailSample"));
    RunFor(0.5);
    EXPECT_TRUE(Reported("Lvl_Fail 1 0"));
    EXPECT_TRUE(Reported("LFPage 1 0"));
}

} // namespace
