// The ad consent question as a player meets it: in front of the launch ad, answered first by a
// button or the back key, and asked again from the settings page's privacy row, whose answer the
// next ad requests carry.

#include <algorithm>
#include <string>

#include "ads/ad_mob_ump_handler.h"
#include "app/menu_focus.h"
#include "engine/ads/simulated_ad_network.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "frontend/front_end_fixture.h"
#include "frontend/setting_page_handler.h"

namespace {

using testing_support::FrontEndFixture;

class ConsentTest : public FrontEndFixture {
protected:
    std::string Focused() {
        auto* focus = eng().FindObjectOfType<app::MenuFocus>();
        return focus && focus->focused() ? focus->focused()->gameObject().name : std::string("<none>");
    }
    bool Reachable(const std::string& name) {
        bool reachable = false;
        return app::ShownElement(eng(), name, reachable) && reachable;
    }
    void Back() {
        eng().GetModule<engine::Input>()->QueueBack();
        RunFor(0.3);
    }
    nlohmann::json State() { return game->StateJson(); }
    bool PopupShown(const std::string& name) {
        const nlohmann::json popups = State().value("popups", nlohmann::json::array());
        return std::find(popups.begin(), popups.end(), name) != popups.end();
    }
    std::string ConsentLabel() {
        return SettingPageHandler::Instance()->BTN_CONSENT->GetComponentInChildren<engine::Text>()->text;
    }
    int Personalised() {
        const auto* net = eng().GetModule<engine::SimulatedAdNetwork>();
        return net->personalisedRequests(1) + net->personalisedRequests(2);
    }
    int InterstitialRequests() {
        const auto* net = eng().GetModule<engine::SimulatedAdNetwork>();
        return net->requests(1, engine::AdKind::Interstitial) +
               net->requests(2, engine::AdKind::Interstitial);
    }
};

// Answered by its button or by the back key, the question comes before the launch ad's close.
TEST_F(ConsentTest, TheQuestionStandsInFrontOfTheLaunchAdAndIsAnsweredFirst) {
    struct Case {
        const char* answer; // a button's name, or "back"
        const char* saved;
    };
    for (const Case c : {Case{"back", "no"}, Case{"ConsentYes", "yes"}, Case{"ConsentNo", "no"}}) {
        SCOPED_TRACE(c.answer);
        adjustOptions = [](app::Options& options) {
            options.adKinds = {"app_open", "rewarded"};
        };
        Start("Startup");
        // A first start in a window asks; a headless one never does on its own.
        AdMobUMPHandler::Ask();
        ASSERT_TRUE(RunUntil([&] { return PopupShown("AdCard"); }, 5.0)) << "no launch ad";
        RunFor(0.2);
        EXPECT_TRUE(PopupShown("ConsentDialog"));
        EXPECT_TRUE(Reachable("ConsentNo"));
        EXPECT_TRUE(Reachable("ConsentYes"));
        EXPECT_FALSE(Reachable("AdCloseBtn")) << "the ad's close button stands in front of the question";
        EXPECT_EQ(Focused(), "ConsentNo") << "the focus starts on the cautious answer";

        if (std::string(c.answer) == "back") {
            Back();
        } else {
            ASSERT_TRUE(Tap(c.answer));
        }
        EXPECT_FALSE(PopupShown("ConsentDialog"));
        EXPECT_EQ(State()["ads"]["consent"], c.saved);
        ASSERT_TRUE(PopupShown("AdCard")) << "answering the question leaves the ad for its own close";
        ASSERT_TRUE(Reachable("AdCloseBtn"));
        ASSERT_TRUE(Tap("AdCloseBtn"));
        EXPECT_FALSE(PopupShown("AdCard"));
    }
}

TEST_F(ConsentTest, ThePrivacyRowAsksAgainAndTheNextRequestsCarryTheNewAnswer) {
    Start("GameUI"); // answered "no" before this start
    ASSERT_TRUE(Tap("MenuSettingsButton"));
    ASSERT_EQ(page(), 1);
    EXPECT_EQ(ConsentLabel(), "PERSONALISED ADS OFF");
    int asked = InterstitialRequests();
    AdManager::RequestAd();
    RunFor(0.2);
    EXPECT_GT(InterstitialRequests(), asked);
    EXPECT_EQ(Personalised(), 0) << "a 'no' asks for no personalised ads";

    ASSERT_TRUE(Tap("BTN_CONSENT"));
    EXPECT_TRUE(PopupShown("ConsentDialog"));
    EXPECT_EQ(Focused(), "ConsentNo");
    ASSERT_TRUE(Tap("ConsentYes"));
    EXPECT_FALSE(PopupShown("ConsentDialog"));
    EXPECT_EQ(ConsentLabel(), "PERSONALISED ADS ON");
    asked = InterstitialRequests();
    AdManager::RequestAd();
    RunFor(0.2);
    EXPECT_GT(InterstitialRequests(), asked);
    EXPECT_EQ(Personalised(), InterstitialRequests() - asked) << "each later request asks with the 'yes'";

    // The back key answers the reopened question and leaves the page where it is.
    ASSERT_TRUE(Tap("BTN_CONSENT"));
    ASSERT_TRUE(PopupShown("ConsentDialog"));
    Back();
    EXPECT_FALSE(PopupShown("ConsentDialog"));
    EXPECT_EQ(State()["ads"]["consent"], "no");
    EXPECT_EQ(ConsentLabel(), "PERSONALISED ADS OFF");
    EXPECT_EQ(page(), 1) << "the back key went to the question, not to the page";
    RunFor(0.5);
    EXPECT_EQ(page(), 1);
}

} // namespace
