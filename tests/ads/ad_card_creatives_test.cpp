// The full-screen ad card shows the game's own promotional cards from content/ads/creatives/.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "ads/ad_hub_fixture.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_draw_item.h"
#include "engine/ui/ui_module.h"
#include "engine_support/line_sink.h"
#include "scenes/ad_cards.h"
#include "state/content.h"

namespace {

namespace fs = std::filesystem;

// Fills every byte, alpha included, with the same value, so pictures differ only in size. It
// returns void because ASSERT_NE leaves the function with a plain return; a failure ends this
// helper, not the test that called it.
void WritePng(const fs::path& path, int width, int height) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width * height * 4), 90);
    ASSERT_NE(stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4), 0);
}

// Runs each test on a temporary copy of the content with an emptied creatives directory, so a test
// decides exactly which cards exist and the real content stays untouched.
class AdCardCreativesTest : public AdHubFixture {
protected:
    AdCardCreativesTest() {
        // The copy has to come before SetDirectory, since Directory() is what names its source.
        fs::copy(content::Directory(), folder.path() / "content", fs::copy_options::recursive);
        content::SetDirectory((folder.path() / "content").string());
        creatives = folder.path() / "content" / "ads" / "creatives";
        fs::remove_all(creatives);
        fs::create_directories(creatives);
        engine::Log("engine")->sinks().push_back(sink);
        engine->AddModule<engine::UiModule>(*engine);
    }
    ~AdCardCreativesTest() override {
        auto& sinks = engine::Log("engine")->sinks();
        // The logger is reached by name and outlives the fixture, so the sink is taken out again
        // and later tests do not log into it.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
        content::SetDirectory("");
    }

    /// The picture the card's creative draws this frame, or null.
    std::shared_ptr<const engine::Picture> Drawn() {
        if (!AdCard::Instance->Creative) {
            return nullptr;
        }
        // The creative is recognised by the address of its draw item's source, so null means
        // either that the card has no creative or that it was not drawn.
        for (const engine::UiDrawItem& item : engine->GetModule<engine::UiModule>()->CollectDrawList()) {
            if (item.source == AdCard::Instance->Creative.get()) {
                return item.picture;
            }
        }
        return nullptr;
    }
    void ShowLaunchCard(bool drawn = true) {
        AddAdFramework(*engine, true, drawn, "");
        RunFor(1.5); // the launch app-open ad comes once its load answers
        ASSERT_TRUE(AdCard::Instance && AdCard::Instance->CardShown());
    }

    testing_support::TempDir folder;
    fs::path creatives;
    std::shared_ptr<testing_support::LineSink> sink = std::make_shared<testing_support::LineSink>();
};

TEST_F(AdCardCreativesTest, BrokenCardsAreLoggedAndLeftOutAndTheCardTurnsThroughTheRest) {
    std::ofstream(creatives / "a_broken.png") << "not a picture at all";
    WritePng(creatives / "b_wide.png", 96, 40);
    WritePng(creatives / "d_square.png", 40, 40);
    {
        // Half of a valid PNG opens like a real picture and fails only further in, unlike
        // a_broken.png. The names put a bad file before each good one, so loading has to carry on
        // after a failure.
        std::ifstream whole(creatives / "b_wide.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
        std::ofstream(creatives / "c_cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    std::ofstream(creatives / "notes.txt") << "not a card";

    ShowLaunchCard();
    EXPECT_EQ(sink->Containing("a_broken.png"), 1);
    EXPECT_EQ(sink->Containing("c_cut.png"), 1);
    // Only b_wide.png and d_square.png remain; the text file is not counted as a card.
    ASSERT_EQ(AdCard::Instance->Creatives.size(), 2u);
    const auto first = Drawn();
    ASSERT_NE(first, nullptr) << "the card shows a promotional card";
    EXPECT_TRUE(AdCard::Instance->Creative->preserveAspect);

    net->CloseShowing();
    Run(2);
    ASSERT_FALSE(AdCard::Instance->CardShown());
    // The second showing needs its own load, and the time run afterwards lets that load answer
    // before Show is called.
    net->Load(1, engine::AdKind::Interstitial);
    RunFor(1.2);
    ASSERT_TRUE(net->Show(1, engine::AdKind::Interstitial));
    Run(2);
    ASSERT_TRUE(AdCard::Instance->CardShown());
    const auto second = Drawn();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "the next showing brings the next card";
}

TEST_F(AdCardCreativesTest, WithNoCardThatCanBeReadTheCardShowsItsDrawnPanel) {
    // Begins like a PNG and has nothing after that, so it is the only candidate and cannot be
    // read.
    std::ofstream(creatives / "broken.png") << "\x89PNG\r\n\x1a\n";
    // Set up by hand instead of through ShowLaunchCard, so the log can be looked at before the
    // first ad appears.
    AddAdFramework(*engine, true, true, "");
    EXPECT_EQ(sink->Containing("broken.png"), 0) << "no card is read before an ad shows";
    RunFor(1.5);
    ASSERT_TRUE(AdCard::Instance && AdCard::Instance->CardShown());
    EXPECT_EQ(sink->Containing("broken.png"), 1);
    EXPECT_TRUE(AdCard::Instance->Creatives.empty());
    EXPECT_EQ(Drawn(), nullptr);
    EXPECT_NE(engine->Find("AdCreativeTitle"), nullptr) << "the drawn panel stands in";
}

TEST_F(AdCardCreativesTest, ARunThatDrawsNoFramesReadsNoCardsAndStillShowsTheAd) {
    // One good card and one broken one: an empty list then cannot be blamed on a lack of readable
    // files, and a silent log shows the broken one was not tried.
    WritePng(creatives / "b_wide.png", 96, 40);
    std::ofstream(creatives / "broken.png") << "not a picture at all";
    ShowLaunchCard(/*drawn=*/false);
    EXPECT_TRUE(AdCard::Instance->Creatives.empty());
    EXPECT_EQ(Drawn(), nullptr);
    EXPECT_EQ(sink->Containing("broken.png"), 0) << "not even opened";
    EXPECT_NE(engine->Find("AdCloseBtn"), nullptr) << "the card and its close button are there all the same";
}

} // namespace
