// The start-up of a headless game: the overlay, the 3 s wait, the counted starts and the
// full-screen toggle, and the configuration documents served by a loopback server of the
// test's own, well-behaved and hostile.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/ad_manager.h"
#include "ads/startup_keys.h"
#include "ads/startup_loader.h"
#include "ads/xml_reader.h"
#include "app/game.h"
#include "engine/core/platform.h"
#include "engine/ui/text.h"
#include "engine/web/web_client.h"
#include "engine_support/loopback_servers.h"
#include "state/content.h"
#include "state/prefs.h"
#include "state/process_state.h"
#include "support/fixture.h"

namespace {

using nlohmann::json;
using testing_support::HttpServer;
using testing_support::RunGameFor;
using testing_support::RunGameUntil;
using testing_support::TempDir;

/// A common document; `in` and `extra` are what the tests change.
std::string CommonDocument(const std::string& in = R"(AdsOn="1" MenuAdOn="1")", const std::string& extra = "",
                           const std::string& version = "0.0.1") {
    // `in` lands inside the AdIn element as further attributes, while `extra` follows Debug as
    // whole elements, the last ones before the root closes.
    return R"(<GameData><Addelay Addelay="45"/><Version Version=")" + version +
           R"("/><PopUpLvls RateInLvls="3" ShareInLvls="4"/>)"
           R"(<AdType RotationType="2_1" RotationRewardType="2" RotationBannerType="1" AdPriority="1_0_1"/>)"
           R"(<AdIn pages="0_0_0_0_1_1" BannerAdPages="0" RwdAdBreak="0" )" +
           in + R"(/><Debug IsOn="0"/>)" + extra + "</GameData>";
}

/// Answers GET `path` with what `body` makes of the server's own address ("http://host:port").
void ServeNamingItself(HttpServer& server, const std::string& path,
                       std::function<std::string(const std::string&)> body, const std::string& type) {
    // The body is built for each request from its Host header, so a route can be registered before
    // the server is started and its address is known.
    server.server.Get(path,
                      [body = std::move(body), type](const httplib::Request& req, httplib::Response& res) {
                          res.set_content(body("http://" + req.get_header_value("Host")), type);
                      });
}

/// A promotion document whose menu picture is `picture` on the same server.
void ServePromotion(HttpServer& server, const std::string& picture) {
    ServeNamingItself(
        server, "/PromotionXmls/Simulation.xml",
        [picture](const std::string& host) {
            return R"(<games><Landscape mimg=")" + host + picture +
                   R"(" linkto="https://example.org/a"/></games>)";
        },
        "text/xml");
}

class StartupTest : public ::testing::Test {
protected:
    // Begins a process anew over the same data directory. The reset clears what the process holds,
    // while preferences saved in `dir` last from one call to the next within a test; the counted
    // starts depend on that. The game comes back with one frame already stepped.
    std::unique_ptr<app::Game> Start(const std::string& adsServer, bool online) {
        ProcessState::ResetAll();
        app::Options options = testing_support::PlainGameOptions();
        options.headless = true;
        options.dataDir = dir.path().string();
        options.scene = "Startup";
        options.adsServer = adsServer;
        options.online = online;
        options.offline = !online;
        auto game = std::make_unique<app::Game>(options);
        game->Start();
        game->Step();
        return game;
    }
    // The server has to be running before its address is asked for. Tests register their routes
    // before calling this, since the game may ask for the documents from its first frame on.
    std::unique_ptr<app::Game> StartServed() {
        server.Start();
        return Start(server.Url(""), true);
    }
    static std::string Scene(app::Game& game) { return game.engine().activeSceneName(); }
    /// Steps `game` no faster than real time until `done` holds, for at most `wallSeconds`: a
    /// headless game outruns the loopback server by far, and the server answers in real time.
    static bool PacedUntil(app::Game& game, const std::function<bool()>& done, double wallSeconds = 5.0) {
        const auto start = std::chrono::steady_clock::now();
        const double simStart = game.simSeconds();
        while (!done()) {
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // The limit is in real seconds and is looked at before the pacing below, so the wait
            // also ends while the game is being held back.
            if (wall > wallSeconds) {
                return false;
            }
            // The game is ahead of the clock: sleep and look at `done` again without stepping. At
            // 60 frames a second one step puts it about 16.7 ms ahead, which is some eight sleeps
            // of 2 ms.
            if (game.simSeconds() - simStart > wall) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            game.Step();
        }
        return true;
    }
    /// Waits for `count` requests to have been made and answered.
    static bool Answered(app::Game& game, std::size_t count) {
        const auto* web = game.engine().GetModule<engine::WebClient>();
        // Both halves are needed. Nothing is in flight before the first request is made, nor
        // between one answer and the request that follows from it, so the count has to be reached
        // as well.
        return PacedUntil(game,
                          [web, count] { return web->requested().size() >= count && web->inFlight() == 0; });
    }
    static const std::vector<std::string>& Requests(app::Game& game) {
        return game.engine().GetModule<engine::WebClient>()->requested();
    }

    TempDir dir;
    HttpServer server;
    // Refers to the one static record, so it shows the present values throughout and can still be
    // read after the game is destroyed.
    const Ad_Configs& c = AdManager::M_Ad_Configs;
};

TEST_F(StartupTest, WithoutNetworkTheMenuLoadsAfterThreeSecondsWhileThePercentageOnlyClimbs) {
    auto game = Start("", false);
    ASSERT_TRUE(XMLReader::Instance);
    EXPECT_TRUE(XMLReader::Instance->IsXmlDataLoaded) << "nothing to wait for";
    EXPECT_TRUE(engine::Platform::keepScreenAwake);
    engine::GameObject* overlay = game->engine().Find("StartupCanvas");
    ASSERT_NE(overlay, nullptr);
    auto* text = game->engine().Find("LoadingTxt")->GetComponent<engine::Text>();
    int shown = 0;
    const auto climbs = [&] {
        // Cuts off the "Loading " prefix; `stoi` then reads the leading whole number and ignores
        // what follows it. It throws if no number stands there, which fails the test.
        const int now = std::stoi(text->text.substr(std::string("Loading ").size()));
        EXPECT_GE(now, shown) << "the percentage never runs backwards";
        shown = now;
    };
    // Stops about three frames short of 3 s, so that the checks below see the state just before
    // the menu is opened.
    while (game->simSeconds() < 2.95) {
        climbs();
        game->Step();
    }
    EXPECT_FALSE(AdManager::IsMenuLoaded) << "the menu advertisement gets its 3 s";
    EXPECT_TRUE(AdManager::IsShowLaunchAppOpenAdFirstTime);
    const float target = StartupLoader::Instance->DummyLoadingvalue;
    EXPECT_TRUE(target >= 0.3f && target <= 0.7f) << target;
    // 177 frames of 0.1 % make 17.7 %, of which the whole number read above is 17.
    EXPECT_GE(shown, 17) << "0.1 % a frame for 177 frames";
    ASSERT_TRUE(RunGameUntil(
        *game, [&] { return AdManager::IsMenuLoaded; }, 0.2));
    EXPECT_NEAR(game->simSeconds(), 3.0, 0.05);
    ASSERT_TRUE(RunGameUntil(
        *game,
        [&] {
            // The text is followed only while the overlay is showing, since the overlay may be
            // switched off within this wait. The pointer is used again after the scene change, so
            // the test relies on the object outliving the start-up scene.
            if (overlay->activeSelf()) {
                climbs();
            }
            return Scene(*game) == "TitlePage";
        },
        2.0));
    game->Step();
    EXPECT_FALSE(overlay->activeSelf()) << "the overlay goes once the first scene has loaded";
    EXPECT_FALSE(AdManager::IsShowLaunchAppOpenAdFirstTime);
    EXPECT_TRUE(Requests(*game).empty());
}

TEST_F(StartupTest, StartsAreCountedAndTheFullScreenToggleRunsOnTheFirstOnly) {
    {
        auto game = Start("", false);
        // The static holds the number of starts before this one, while the saved preference
        // already includes it: 0 and 1 here, 1 and 2 at the second start.
        EXPECT_EQ(AdManager::SessionCount, 0);
        EXPECT_EQ(prefs::Get(keys::SessionCount), 1);
        EXPECT_EQ(engine::Platform::fullscreenRequests, std::vector<bool>{false})
            << "full screen left at once";
        EXPECT_EQ(prefs::Get(keys::EnableFullScreen), 0);
        RunGameFor(*game, 1.1);
        EXPECT_EQ(engine::Platform::fullscreenRequests, (std::vector<bool>{false, true}))
            << "and entered 1 s later";
        EXPECT_EQ(prefs::Get(keys::EnableFullScreen), 1);
        EXPECT_EQ(game->StateJson()["session_count"], 1);
    }
    auto game = Start("", false);
    EXPECT_EQ(AdManager::SessionCount, 1);
    EXPECT_EQ(prefs::Get(keys::SessionCount), 2);
    // 1.5 s is past the 1 s after which the first start entered full screen, so an empty list
    // means that neither half of the toggle ran.
    RunGameFor(*game, 1.5);
    EXPECT_TRUE(engine::Platform::fullscreenRequests.empty());
}

TEST_F(StartupTest, TheServedDocumentsSetTheRecordAndTheMenuPicture) {
    server.Serve("/allcomman.xml", CommonDocument(), "text/xml");
    const testing_support::TestPicture picture;
    // Atomic because the handler runs on a thread of the server while the test reads the count on
    // its own.
    std::atomic<int> pictureHits{0};
    server.server.Get("/game.png", [&](const httplib::Request&, httplib::Response& res) {
        ++pictureHits;
        res.set_content(picture.png, "image/png");
    });
    ServePromotion(server, "/game.png");
    auto game = StartServed();
    const std::string url = server.Url("");
    ASSERT_TRUE(PacedUntil(*game, [] { return XMLReader::Instance->IsXmlDataLoaded; }));
    const json j = game->StateJson();
    EXPECT_TRUE(j["xml_loaded"]);
    EXPECT_EQ(j["ad_config"]["RatingPopInLevels"], json::array({3}));
    EXPECT_EQ(j["ad_config"]["AdDelay"], 45);
    EXPECT_EQ(j["ad_config"]["MenuAdUrl"], url + "/PromotionXmls/Simulation.xml");
    // A wait of its own: the document counts as loaded before the picture need be here, as the
    // picture's address comes from a second document that is fetched separately.
    ASSERT_TRUE(PacedUntil(*game, [] { return AdManager::MenuAdTexture != nullptr; }));
    EXPECT_EQ(AdManager::MenuAdTexture->width, 3);
    EXPECT_EQ(c.MenuAdLinkTo, "https://example.org/a");
    // Long enough to pass the 3 s opening and the title scene. The count below then shows that
    // none of those scenes fetched the picture again.
    RunGameFor(*game, 6.0);
    EXPECT_EQ(Scene(*game), "GameUI");
    EXPECT_EQ(pictureHits, 1);
    game.reset();
    EXPECT_EQ(c.AdDelay, 20) << "the hub's end puts the record back as it started";
    EXPECT_EQ(c.RatingPopInLevels, (std::vector<int>{2, 5}));
}

TEST_F(StartupTest, AdsOffOpensTheMenuAtOnceAndTheThreeSecondOpeningFindsItLoading) {
    server.Serve("/allcomman.xml", CommonDocument(R"(AdsOn="0" MenuAdOn="1")"), "text/xml");
    auto game = StartServed();
    ASSERT_TRUE(PacedUntil(*game, [] { return AdManager::IsMenuLoaded; }));
    EXPECT_LT(game->simSeconds(), 2.0) << "well before the 3 s opening";
    EXPECT_EQ(c.IsAdsOn, 0);
    ASSERT_TRUE(RunGameUntil(
        *game, [&] { return Scene(*game) == "GameUI"; }, 4.0));
    EXPECT_LT(game->simSeconds(), 3.5) << "the menu came before the 3 s opening was due";
    // Since the menu scene was up before 3.5 s, a further 2 s takes the game past the 3 s opening
    // whenever the menu took more than 1 s to come.
    RunGameFor(*game, 2.0);
    EXPECT_EQ(Scene(*game), "GameUI") << "the title scene was loaded once";
}

TEST_F(StartupTest, PromotedGamesWithOnePictureTwiceDownloadItOnce) {
    const testing_support::TestPicture picture;
    std::atomic<int> hits{0};
    server.server.Get("/mg.png", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content(picture.png, "image/png");
    });
    ServeNamingItself(
        server, "/allcomman.xml",
        [](const std::string& host) {
            // The pictures are numbered 1 and 3 with no 2 between them, yet fill two neighbouring
            // slots. The link-to numbers 1 and 2 are matched to the slots, not to the picture
            // numbers.
            const std::string pic = host + "/mg.png";
            return CommonDocument(R"(AdsOn="1" MenuAdOn="1")",
                                  R"(<moregames IsMgOn="1" mgImgLink1=")" + pic + R"(" mgImgLink3=")" + pic +
                                      R"(" mgLinkto1="https://a/1" mgLinkto2="https://a/2"/>)");
        },
        "text/xml");
    auto game = StartServed();
    // The size is checked first because the list has no slot 1 until the document has been read,
    // and the slot itself may be empty until its picture is here.
    ASSERT_TRUE(PacedUntil(
        *game, [] { return AdManager::MgImgList.size() == 2 && AdManager::MgImgList[1] != nullptr; }));
    // Compares the pointers, so both slots must share one picture object; two equal copies would
    // fail.
    EXPECT_EQ(AdManager::MgImgList[0], AdManager::MgImgList[1]) << "the second slot reuses the first picture";
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(c.MgLinkToList, (std::vector<std::string>{"https://a/1", "https://a/2"}));
}

/// A server that misbehaves on the common document or the menu picture.
struct Hostile {
    const char* name;
    // Called before the server starts. The handlers may keep the reference, as the server belongs
    // to the fixture and outlives the game.
    std::function<void(HttpServer&)> serve;
    bool settles;         // the reading is given up (the record keeps its values) rather than left open
    std::size_t requests; // requests made and answered before the outcome is looked at (0: none answers)
};

class HostileServerTest : public StartupTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileServerTest, TheRecordKeepsItsValuesAndTheMenuStillOpens) {
    GetParam().serve(server);
    auto game = StartServed();
    // With a request that is never answered something stays in flight, so `Answered` could only
    // run into its limit; that case goes straight to the scene check.
    if (GetParam().requests > 0) {
        ASSERT_TRUE(Answered(*game, GetParam().requests));
    }
    // The menu scene starts loading at 3 s whatever the server does, and is up by 4 s.
    ASSERT_TRUE(RunGameUntil(
        *game, [&] { return Scene(*game) == "TitlePage"; }, 4.0 - game->simSeconds()))
        << Scene(*game);
    game->Step();
    // An answer that fails as a download settles the reading, while a document that arrives but
    // cannot be read to its end leaves it open. Either way the values below are those the record
    // starts with.
    EXPECT_EQ(XMLReader::Instance->IsXmlDataLoaded, GetParam().settles);
    EXPECT_EQ(c.AdDelay, 20);
    EXPECT_EQ(c.RatingPopInLevels, (std::vector<int>{2, 5}));
    EXPECT_EQ(AdManager::MenuAdTexture, nullptr);
}

// The picture cases wait for three requests, one more than the others that wait: the picture is
// asked for only once the promotion document has named it.
const auto kHostile = ::testing::Values(
    Hostile{"ServerError",
            [](HttpServer& s) { s.Serve("/allcomman.xml", CommonDocument(), "text/xml", 500); }, true, 2},
    Hostile{"NeverAnswers",
            [](HttpServer& s) {
                s.server.Get("/allcomman.xml", [&s](const httplib::Request&, httplib::Response& res) {
                    // Holds the request open until the server is being stopped, then returns so
                    // that the handler's thread can end.
                    while (!s.stopping) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                    res.status = 500;
                });
            },
            false, 0},
    Hostile{"RedirectToAFile",
            [](HttpServer& s) {
                s.server.Get("/allcomman.xml", [](const httplib::Request&, httplib::Response& res) {
                    res.set_redirect("file:///etc/passwd");
                });
            },
            true, 2},
    Hostile{"ABodyThatNeverEnds",
            [](HttpServer& s) {
                s.server.Get("/allcomman.xml", [&s](const httplib::Request&, httplib::Response& res) {
                    // Each call sends another 64 KiB of spaces and the sink is never told that the
                    // body is done, so the client has to break off by itself. The provider returns
                    // false when the server stops or the connection no longer takes data.
                    res.set_chunked_content_provider("text/xml", [&s](std::size_t, httplib::DataSink& sink) {
                        static const std::string chunk(64 * 1024, ' ');
                        return !s.stopping && sink.write(chunk.data(), chunk.size());
                    });
                });
            },
            true, 2},
    Hostile{"TenThousandElementsDeep",
            [](HttpServer& s) {
                // Every element is closed again, so the depth is the only unusual thing about the
                // markup. The download succeeds and it is the reading that fails, hence `settles`
                // is false.
                std::string deep = "<GameData>";
                for (int i = 0; i < 10000; ++i) {
                    deep += "<a>";
                }
                for (int i = 0; i < 10000; ++i) {
                    deep += "</a>";
                }
                s.Serve("/allcomman.xml", deep + "</GameData>", "text/xml");
            },
            false, 2},
    Hostile{"ATruncatedPicture",
            [](HttpServer& s) {
                ServePromotion(s, "/p.png");
                // Half the bytes are served as a complete answer, so the download succeeds and the
                // fault shows only when the picture is decoded.
                const std::string png = testing_support::TestPicture().png;
                s.Serve("/p.png", png.substr(0, png.size() / 2), "image/png");
            },
            true, 3},
    Hostile{"APictureOf30000Pixels",
            [](HttpServer& s) {
                ServePromotion(s, "/p.png");
                // Only the claimed size is large, not the body. At 4 bytes a pixel a picture of
                // 30000 by 30000 would take 3.6 GB, and the test wants no texture from it.
                s.Serve("/p.png", testing_support::PngHeaderClaiming(30000), "image/png");
            },
            true, 3});

INSTANTIATE_TEST_SUITE_P(Servers, HostileServerTest, kHostile,
                         [](const ::testing::TestParamInfo<Hostile>& p) {
                             // The name becomes part of the test's name, for which GoogleTest
                             // takes only letters, digits and underscores, each name once. New
                             // cases have to keep to that.
                             return std::string(p.param.name);
                         });

} // namespace
