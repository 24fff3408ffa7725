// The update offer end to end: a loopback server publishes a newer version, the popup opens over
// the start-up, its Update button (pressed with the keys a player uses) opens this game's store
// page and leaves it open, and the back key closes it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine_support/loopback_servers.h"
#include "state/content.h"
#include "support/fixture.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

/// The game's content with a store page named, in force for the test's life.
class ContentWithStorePage {
public:
    explicit ContentWithStorePage(const std::string& storePage) {
        std::filesystem::copy(content::Directory(), dir_.path(), std::filesystem::copy_options::recursive);
        const auto file = dir_.path() / "ads" / "config.json";
        json config = json::parse(std::ifstream(file));
        config["addresses"]["storePage"] = storePage;
        std::ofstream(file) << config.dump(2);
        content::SetDirectory(dir_.path().string());
    }
    ~ContentWithStorePage() { content::SetDirectory(""); }

private:
    TempDir dir_;
};

bool Shows(const json& state, const std::string& popup) {
    const json popups = state.value("popups", json::array());
    return std::find(popups.begin(), popups.end(), popup) != popups.end();
}

TEST(UpdatePopupTest, ANewerVersionOffersTheUpdateWhichOpensTheStorePageAndStaysOpen) {
    const ContentWithStorePage content("https://store.example.org/details?id=");
    testing_support::HttpServer server;
    server.Serve(
        "/allcomman.xml",
        R"(<GameData><Addelay Addelay="20"/><Version Version="9.0.0"/>)"
        R"(<PopUpLvls RateInLvls="2_5" ShareInLvls="500"/>)"
        R"(<AdType RotationType="1_2" RotationRewardType="1_2" RotationBannerType="1_2" AdPriority="1_1_1"/>)"
        R"(<AdIn pages="0_0_0_0_1_1" BannerAdPages="0_0_0_0_0_0_1" RwdAdBreak="0" AdsOn="1" MenuAdOn="1"/>)"
        R"(<Debug IsOn="1"/></GameData>)",
        "text/xml");
    server.Start();
    TempDir data;
    app::Options options = testing_support::PlainGameOptions();
    options.dataDir = data.path().string();
    options.scene = "Startup";
    options.seconds = 200;
    options.online = true;
    options.adsServer = server.Url("");
    const std::vector<json> states = testing_support::PlayScript(options, R"(
0 await UpdateNow 120
0.5 state
0.6 key return tap
1 state
1.1 back
1.5 state
1.6 quit
)");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_TRUE(Shows(states[0], "UpdatePopHandler")) << states[0].dump();
    EXPECT_TRUE(states[0]["xml_loaded"]);
    EXPECT_EQ(states[0]["ad_config"]["LiveVersion"], "9.0.0");
    EXPECT_EQ(states[1]["links_opened"],
              json::array({"https://store.example.org/details?id=com.steelrail.game"}));
    EXPECT_TRUE(Shows(states[1], "UpdatePopHandler")) << "the offer stays open";
    EXPECT_FALSE(Shows(states[2], "UpdatePopHandler")) << "the back key closes it";
}

} // namespace
