/*
 * Builds a set of linked test pages that put the ad hub through a game's usual moments: menu,
 * level choice, upgrade, play, crash, win, fail and store, plus a page that drives two ad networks
 * directly. A builder function makes a PageBuilder on its stack, fills its grid with buttons and
 * returns; the buttons then call the hub or load another page. Since the button closures outlive
 * the builder, they hold copies and Refs, never the PageBuilder itself. What must survive a page
 * change lives outside the pages: the level and the store's return page in gRun, the coins in the
 * preferences.
 */
#include "scenes/ad_sample_scenes.h"

#include <functional>
#include <string>

#include "ads/ad_controller.h"
#include "ads/ad_manager.h"
#include "ads/promo_services.h"
#include "engine/ads/simulated_ad_network.h"
#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "rewards/reward_popups.h"
#include "state/prefs.h"
#include "state/process_state.h"
#include "ui_kit/popup_colours.h"
#include "ui_kit/ui_builder.h"

namespace {

/// The test pages' own coin count.
constexpr prefs::IntKey MyCoins{"MyCoins", 100};

using namespace popup_colours;

/// The level the sample level plays, and the page the store returns to.
struct SampleRun {
    // Set by the level buttons and raised by NEXT on the win page; the play, win and fail pages
    // read it when they are built and report it to the hub.
    int level = 1;
    // Written by a STORE button just before it loads the store. The default gives the store's
    // CLOSE a page to go to even when no such button was pressed.
    std::string storeReturn = "MenuSample";
    // Assigning a fresh value brings back the initialisers above, so a field added with its own
    // initialiser is reset without a change here.
    void Reset() { *this = {}; }
};
// Has to stay defined before the group below: statics of one source file are initialised in the
// order they are written, and the group's reset function uses this object.
SampleRun gRun;
const ProcessState::Group kSampleRunState{"AdSampleScenes", [] {
                                              gRun.Reset();
                                          }};

// Page changes go through here, by scene name. Without a current engine the request is dropped, so
// a callback that arrives when no engine is running does no harm here.
void Load(const std::string& scene) {
    if (engine::Engine::hasCurrent()) {
        engine::Engine::current().LoadScene(scene);
    }
}

/// Runs the page's timed steps, and what it keeps up to date every frame; it dies with the page.
class SamplePage : public engine::Behaviour {
public:
    // Empty unless a page sets it, as the network check page does. Update tests it first because
    // calling an empty std::function throws.
    std::function<void()> everyFrame;
    void Update() override {
        if (everyFrame) {
            everyFrame();
        }
    }
};

/// One test page: a panel with a title, a status line and a grid of buttons.
class PageBuilder {
public:
    // Lays out the page twice: the first rectangles are the wide layout, and the Portrait calls
    // give the same objects a second one. A panel or label added here needs both, or it keeps its
    // wide size on a narrow screen: the 1100-wide title would overrun the 680-wide portrait panel.
    PageBuilder(engine::Engine& e, const std::string& name, const std::string& title)
        : e_(e), ui_(e), name_(name) {
        engine::GameObject* canvas = ui_.Canvas(name + "Canvas", 10);
        // The component sits on the canvas, not on the panel, so a page that hides its panel, as
        // the crash page does, does not switch off its own timed steps and per-frame work.
        page_ = canvas->AddComponent<SamplePage>();
        panel_ =
            ui_.Panel(canvas, name, {{0.5f, 0.5f}, {0, 0}, {1200, 680}}, {0.12f, 0.16f, 0.22f, 0.88f}, 16.0f);
        engine::Text* heading =
            ui_.Label(panel_, name + "Title", {{0.5f, 1.0f}, {0, -50}, {1100, 56}}, title, 44.0f, kGold);
        status_ = ui_.Label(panel_, name + "Status", {{0.5f, 1.0f}, {0, -110}, {1100, 40}}, "", 26.0f);
        // Taller than wide: a narrow, tall panel with two columns of buttons.
        UiBuilder::Portrait(panel_, {{0.5f, 0.5f}, {0, 0}, {680, 1240}});
        UiBuilder::Portrait(&heading->gameObject(), {{0.5f, 1.0f}, {0, -50}, {640, 56}});
        UiBuilder::Portrait(&status_->gameObject(), {{0.5f, 1.0f}, {0, -110}, {640, 40}});
    }

    engine::Engine& engine() { return e_; }
    UiBuilder& ui() { return ui_; }
    engine::GameObject* panel() { return panel_; }
    SamplePage* page() { return page_; }
    engine::Text* status() { return status_; }

    /// The next button of the grid: three columns, read row by row.
    engine::GameObject* Button(const std::string& name, const std::string& caption, std::function<void()> fn,
                               glm::vec4 colour = kSlate) {
        // The place follows from how many buttons came before, so the order of the calls is the
        // order on screen. The fourth button has count_ 3: column 0, row 1, centred at x -380, y
        // 56. Eighteen buttons fit; a nineteenth would be centred at y -364, below the panel's
        // edge at -340.
        const int column = count_ % 3;
        const int row = count_ / 3;
        ++count_;
        const glm::vec2 at{-380.0f + 380.0f * static_cast<float>(column),
                           140.0f - 84.0f * static_cast<float>(row)};
        // The name serves both as the object's name and as the string handed to the button's
        // handler. The wrapper drops that string, so pages can pass plain functions without
        // arguments.
        engine::Button* b = ui_.Button(
            panel_, name, {{0.5f, 0.5f}, at, {340, 64}}, name,
            [fn = std::move(fn)](const std::string&) { fn(); }, "", caption, colour);
        // count_ has already moved on, so one is taken off to get this button's own index. In the
        // two portrait columns the fourth button, index 3, lands in column 1, row 1, at x 165, y
        // 336.
        const int pairs = count_ - 1;
        UiBuilder::Portrait(&b->gameObject(), {{0.5f, 0.5f},
                                               {-165.0f + 330.0f * static_cast<float>(pairs % 2),
                                                420.0f - 84.0f * static_cast<float>(pairs / 2)},
                                               {310, 64}});
        return &b->gameObject();
    }

private:
    engine::Engine& e_;
    UiBuilder ui_;
    std::string name_;
    SamplePage* page_ = nullptr;
    engine::GameObject* panel_ = nullptr;
    engine::Text* status_ = nullptr;
    // Buttons placed so far. Both layouts are worked out from it, so it must go up exactly once
    // per button.
    int count_ = 0;
};

// Reads the stored count at each call, so a caller that changes the coins has to store them before
// calling. A null text is skipped.
void ShowCoins(engine::Text* text) {
    if (text) {
        text->text = "Coins: " + std::to_string(prefs::Get(MyCoins));
    }
}

/// A coin count line that stays true as long as the page lives.
std::function<void()> CoinsShower(engine::Text* text) {
    // A Ref rather than a plain pointer, because the returned function is kept by buttons and
    // video callbacks that may run after the page has gone; ShowCoins then gets null and does
    // nothing.
    engine::Ref<engine::Text> ref(text);
    return [ref] {
        ShowCoins(ref.get());
    };
}

// Puts the panel at its resting place, then lets it drop in from 1000 units above over 0.4 s. The
// result pages delay their page report by the same 0.4 s, so a change to one time should be made
// to the other.
void SlideIn(engine::GameObject* panel) {
    if (auto* rect = panel->GetComponent<engine::RectTransform>()) {
        rect->anchoredPosition = {0.0f, 0.0f};
        engine::Tween::moveRectY(panel, 0.0f, 0.4f).setFrom(1000.0f).setEase(engine::EaseType::Spring);
    }
}

void RewardedToast(bool rewarded) {
    if (rewarded) {
        AdManager::ShowToast(" Rewarded ");
    }
}

/// Store, watch video and add coins, as the level list and the upgrades have them.
void CoinButtons(PageBuilder& p, const std::string& self) {
    // Expects the page's status line to be its coin line. `self` must be the page's own scene
    // name, as the store loads it again on closing.
    const auto show = CoinsShower(p.status());
    p.Button("StoreBtn", "STORE", [self] {
        gRun.storeReturn = self;
        Load("StoreSample");
    });
    p.Button("WatchVideoBtn", "WATCH VIDEO", [] { AdManager::ShowRewardVideoWithCallback([](bool) {}); });
    p.Button("AddCoinsBtn", "ADD 100 COINS", [show] {
        // Store first, then show: the line is redrawn from the stored count.
        prefs::Set(MyCoins, prefs::SaturatingAdd(prefs::Get(MyCoins), 100));
        show();
    });
}

void BuildMenuSample(engine::Engine& e) {
    PageBuilder p(e, "MenuSample", "MENU SAMPLE");
    // The popups the menu's report and the watch video button open: the daily gift or the
    // offline earnings, and the coins added.
    RewardPopups::BuildMenuRewardPopups(p.ui(), e);
    ShowCoins(p.status());
    const auto show = CoinsShower(p.status());
    // The menu's report waits for the promo delay, which is read once while the page is built.
    // Level selection and upgrade send theirs at once.
    p.page()->Invoke(
        "menu", [] { AdManager::RunActions(PageType::Menu, 1, 0); }, promo::MenuAdDelay());
    p.Button(
        "PlayBtn", "PLAY",
        [] {
            Load("LevelSelectionSample");
            AdManager::RunActions(Actiontype::Menu_Play, 1, 0);
        },
        kGo);
    p.Button("WatchVideoBtn", "WATCH VIDEO", [show] {
        // A video that ends without a reward changes nothing. Otherwise the coins are stored
        // before the line is redrawn and the popup opens, so the count on the page already
        // includes the 1000.
        AdManager::ShowRewardVideoWithCallback([show](bool rewarded) {
            if (rewarded) {
                prefs::Set(MyCoins, prefs::SaturatingAdd(prefs::Get(MyCoins), 1000));
                show();
                RewardPopups::OpenCoinsAdded(1000, RewardDescType::WatchVideo);
            }
        });
    });
    // The leaderboard and achievement services are not connected: the hub's calls do nothing,
    // so the page says as much.
    p.Button("LeaderboardsBtn", "LEADERBOARDS", [] {
        AdManager::ShowLeaderBoards();
        AdManager::ShowToast("Leaderboards: no service connected");
    });
    p.Button("AchievementsBtn", "ACHIEVEMENTS", [] {
        AdManager::ShowAchievements();
        AdManager::ShowToast("Achievements: no service connected");
    });
    p.Button("MoreGamesBtn", "MORE GAMES", [] { AdManager::ShowMoreGames(); });
    p.Button("ShareBtn", "SHARE", [] { AdManager::Share(0); });
    p.Button("SubmitScoreBtn", "SUBMIT SCORE", [] {
        AdManager::SubmitScore(1000);
        AdManager::ShowToast("Score 1000: no service connected");
    });
    p.Button("ShowInterstitialBtn", "SHOW INTERSTITIAL", [] { AdManager::ShowAd(); });
    p.Button("RequestInterstitialBtn", "REQUEST INTERSTITIAL", [] { AdManager::RequestAd(); });
    p.Button("RequestRewardVideoBtn", "REQUEST VIDEO", [] { AdManager::RequestRewardVideo(); });
    p.Button("RewardVideo1Btn", "REWARD VIDEO 1",
             [] { AdManager::ShowRewardVideoWithCallback(RewardedToast); });
    p.Button("RewardVideo2Btn", "REWARD VIDEO 2",
             [] { AdManager::ShowRewardVideoWithCallback(RewardedToast); });
    p.Button("IntegrationCheckBtn", "NETWORK 2 CHECK",
             [] { AdManager::ShowToast(AdController::Instance().ValidateIronSourceIntegration()); });
    // The page's banner wish, as a page report would set it, whatever the configuration says.
    p.Button("ShowBannerBtn", "SHOW BANNER", [] {
        // Both banner buttons write both flags, so nothing set by the other button or by an
        // earlier page report is left over. They are written before the call, which can then go by
        // the new wish.
        AdManager::IsShowBannerAd = true;
        AdManager::IsForceHideBannerAd = false;
        AdManager::CheckNShowBannerAd();
    });
    p.Button("HideBannerBtn", "HIDE BANNER", [] {
        AdManager::IsShowBannerAd = false;
        AdManager::IsForceHideBannerAd = true;
        AdManager::hideBannerAd();
    });
    p.Button("AdsCheckBtn", "ADS CHECK", [] { Load("AdsCheckPage"); });
}

void BuildLevelSelectionSample(engine::Engine& e) {
    PageBuilder p(e, "LevelSelectionSample", "LEVEL SELECTION SAMPLE");
    ShowCoins(p.status());
    AdManager::RunActions(PageType::LvlSelection, 1, 0);
    p.Button(
        "BackBtn", "BACK", [] { Load("MenuSample"); }, kStop);
    for (int level = 1; level <= 3; ++level) {
        // `level` is captured by value, as the loop variable is gone when the button is pressed.
        // Pressing LEVEL 2 puts 2 into gRun, and after the upgrade page the play page shows "Level
        // 2" and reports it.
        p.Button(
            "Level" + std::to_string(level) + "Btn", "LEVEL " + std::to_string(level),
            [level] {
                gRun.level = level;
                Load("UpgradeSample");
            },
            kGo);
    }
    CoinButtons(p, "LevelSelectionSample");
}

void BuildUpgradeSample(engine::Engine& e) {
    PageBuilder p(e, "UpgradeSample", "UPGRADE SAMPLE");
    ShowCoins(p.status());
    AdManager::RunActions(PageType::Upgrade, 1, 0);
    p.Button(
        "BackBtn", "BACK", [] { Load("LevelSelectionSample"); }, kStop);
    p.Button(
        "VehicleBtn", "VEHICLE", [] { Load("InGameSample"); }, kGo);
    CoinButtons(p, "UpgradeSample");
}

void BuildInGameSample(engine::Engine& e) {
    PageBuilder p(e, "InGameSample", "IN GAME SAMPLE");
    p.status()->text = "Level " + std::to_string(gRun.level);
    AdManager::RunActions(PageType::InGame, gRun.level, 0);
    engine::GameObject* complete = p.Button(
        "CompleteBtn", "COMPLETE", [] { Load("LevelCompleteSample"); }, kGo);
    engine::GameObject* fail = p.Button(
        "FailBtn", "FAIL", [] { Load("LevelFailSample"); }, kStop);
    p.Button(
        "CrashBtn", "CRASH", [] { Load("PreLFPage"); }, kStop);
    // The result buttons only after the level has run a moment.
    for (engine::GameObject* b : {complete, fail}) {
        // CRASH is left out of this list and works from the start.
        b->GetComponent<engine::Button>()->interactable = false;
    }
    // Taken as Refs because the step below runs three seconds later; each is tested before use in
    // case the button no longer exists.
    engine::Ref<engine::GameObject> c(complete), f(fail);
    p.page()->Invoke(
        "usable",
        [c, f] {
            for (const auto& b : {c, f}) {
                if (b) {
                    b->GetComponent<engine::Button>()->interactable = true;
                }
            }
        },
        3.0f);
}

void BuildLevelCompleteSample(engine::Engine& e) {
    // A compile-time constant, so the delayed report below can use it without capturing it.
    constexpr int kScore = 1000;
    PageBuilder p(e, "LevelCompleteSample", "LEVEL COMPLETE");
    // The gift box or the watch-to-unlock offer the result reports may open.
    RewardPopups::BuildLevelRewardPopups(p.ui());
    // Sent while the page is built, after the popups it may open exist. RETRY and NEXT load this
    // same scene, so each of them reports a win again.
    AdManager::RunActions(Actiontype::Lvl_Win, gRun.level, kScore);
    // Shared, not copied: the status line and the video callback must see the same number. With a
    // copy each, doubling would leave the line at 1000; as it is, one press shows 2000 and a
    // second 4000.
    auto reward = std::make_shared<int>(1000);
    engine::Ref<engine::Text> status(p.status());
    const auto show = [status, reward] {
        if (status) {
            status->text = "Reward: " + std::to_string(*reward);
        }
    };
    show();
    SlideIn(p.panel());
    p.page()->Invoke(
        "shown", [] { AdManager::RunActions(PageType::LCPage, gRun.level, kScore); }, 0.4f);
    p.Button("RetryBtn", "RETRY", [] { Load("LevelCompleteSample"); });
    p.Button(
        "NextBtn", "NEXT",
        [] {
            // Raised before the load so that the page built next reports the new level. There is
            // no upper bound here: from level 3, the last on the selection page, NEXT goes on to
            // 4.
            ++gRun.level;
            Load("LevelCompleteSample");
        },
        kGo);
    p.Button(
        "CloseBtn", "CLOSE", [] { Load("MenuSample"); }, kStop);
    p.Button("DoubleRewardBtn", "DOUBLE REWARD", [reward, show] {
        // The doubled reward is shown whatever the video's outcome.
        AdManager::ShowRewardVideoWithCallback([reward, show](bool) {
            *reward *= 2;
            show();
        });
    });
}

void BuildLevelFailSample(engine::Engine& e) {
    PageBuilder p(e, "LevelFailSample", "LEVEL FAILED");
    RewardPopups::BuildLevelRewardPopups(p.ui());
    // A fail is reported with score 0, at build time, and RETRY reports it again by loading this
    // scene anew. The page's own report follows once the panel has come to rest.
    AdManager::RunActions(Actiontype::Lvl_Fail, gRun.level, 0);
    SlideIn(p.panel());
    p.page()->Invoke(
        "shown", [] { AdManager::RunActions(PageType::LFPage, gRun.level, 0); }, 0.4f);
    p.Button(
        "RetryBtn", "RETRY", [] { Load("LevelFailSample"); }, kGo);
    p.Button(
        "CloseBtn", "CLOSE", [] { Load("MenuSample"); }, kStop);
}

void BuildStoreSample(engine::Engine& e) {
    PageBuilder p(e, "StoreSample", "STORE SAMPLE");
    SlideIn(p.panel());
    // The return page is read when the button is pressed, not captured when the store is built.
    p.Button(
        "CloseBtn", "CLOSE", [] { Load(gRun.storeReturn); }, kStop);
    for (int item = 1; item <= 3; ++item) {
        // The sample sells nothing: the page says so rather than ignore the press.
        p.Button("Item" + std::to_string(item) + "Btn", "ITEM " + std::to_string(item),
                 [item] { AdManager::ShowToast("Item " + std::to_string(item) + ": no store connected"); });
    }
}

void BuildPreLFPage(engine::Engine& e) {
    PageBuilder p(e, "PreLFPage", "YOU CRASHED");
    p.status()->text = "You Crashed";
    engine::Ref<engine::GameObject> panel(p.panel());
    // Both buttons share this function. It hides the whole panel, the CLOSE button included, and
    // leaves the scene loaded.
    const auto hide = [panel] {
        if (panel) {
            panel->SetActive(false);
        }
    };
    p.Button("WatchToContinueBtn", "WATCH TO CONTINUE", hide, kGo);
    p.Button("ContinueBtn", "CONTINUE", hide);
    engine::GameObject* close = p.Button(
        "CloseBtn", "CLOSE", [] { Load("LevelFailSample"); }, kStop);
    // Shrunk to nothing at once so the button cannot be seen during the tween's half-second delay.
    // It then grows for another half second, reaching full size about a second after the page
    // opens. The z scale stays 1 throughout.
    close->transform().localScale = {0.0f, 0.0f, 1.0f};
    engine::Tween::scale(close, glm::vec3(1.0f), 0.5f).setFrom(glm::vec3(0.0f, 0.0f, 1.0f)).setDelay(0.5f);
}

/// What network `id` holds ready, as the check page shows it.
std::string NetworkLine(int id) {
    // Looked up at each call instead of being kept, so the line follows the module if it comes or
    // goes while the page is open.
    const engine::SimulatedAdNetwork* net = engine::CurrentModule<engine::SimulatedAdNetwork>();
    if (!net) {
        return "Network " + std::to_string(id) + ": no SDK";
    }
    const auto ready = [net, id](engine::AdKind kind) {
        return net->Ready(id, kind) ? "ready" : "none";
    };
    return "Network " + std::to_string(id) + ": interstitial " + ready(engine::AdKind::Interstitial) +
           ", video " + ready(engine::AdKind::Rewarded) + ", banner " + ready(engine::AdKind::Banner);
}

/// A reward video of one network, past the hub's rotation; a finished one pays 100 coins.
void NetworkVideo(void (AdController::*show)(), std::function<void()> showCoins) {
    // The controller's show functions take no callback, so the outcome comes back through this one
    // shared event. It must be set before the video starts, and setting it replaces the handler
    // that was there.
    AdManager::RewardSuccessEvent = [showCoins = std::move(showCoins)](bool rewarded) {
        RewardedToast(rewarded);
        if (rewarded) {
            prefs::Set(MyCoins, prefs::SaturatingAdd(prefs::Get(MyCoins), 100));
            showCoins();
        }
    };
    (AdController::Instance().*show)();
}

/// Each network on its own: load and show its interstitial, video and banner, and see what it
/// holds ready.
void BuildAdsCheckPage(engine::Engine& e) {
    PageBuilder p(e, "AdsCheckPage", "ADS CHECK");
    ShowCoins(p.status());
    const auto show = CoinsShower(p.status());
    engine::Text* nets =
        p.ui().Label(p.panel(), "AdsCheckNetworks", {{0.5f, 0.0f}, {0, 60}, {1100, 64}}, "", 22.0f);
    UiBuilder::Portrait(&nets->gameObject(), {{0.5f, 0.0f}, {0, 60}, {640, 64}});
    engine::Ref<engine::Text> netsRef(nets);
    // Polled each frame, since an ad can become ready or be used up without any button on this
    // page being pressed.
    p.page()->everyFrame = [netsRef] {
        if (netsRef) {
            netsRef->text = NetworkLine(1) + "\n" + NetworkLine(2);
        }
    };
    // Run once now so the label has its text before the first Update.
    p.page()->everyFrame();
    // Turns controller member functions into a button handler that calls them from left to right.
    // The controller is fetched at the press, not when the page is built. It suits calls whose
    // outcome the page does not need; the video buttons go through NetworkVideo to learn of the
    // reward.
    const auto call = [](auto... ops) {
        return [ops...] {
            ((AdController::Instance().*ops)(), ...);
        };
    };
    p.Button(
        "BackBtn", "BACK", [] { Load("MenuSample"); }, kStop);
    p.Button("Net1RequestInterstitialBtn", "1: LOAD INTERSTITIAL",
             call(&AdController::RequestAdmobInterstitial));
    p.Button("Net1ShowInterstitialBtn", "1: SHOW INTERSTITIAL", call(&AdController::ShowAdmobInterstitial));
    p.Button("Net1RequestVideoBtn", "1: LOAD VIDEO", call(&AdController::RequestAdmobRewardedAd));
    p.Button("Net1ShowVideoBtn", "1: SHOW VIDEO",
             [show] { NetworkVideo(&AdController::ShowAdmobRewardedAd, show); });
    p.Button("Net1RequestBannerBtn", "1: LOAD BANNER", call(&AdController::RequestAdmobBanner));
    p.Button("Net1ShowBannerBtn", "1: SHOW BANNER", call(&AdController::ShowAdmobBannerAd));
    p.Button("Net2RequestInterstitialBtn", "2: LOAD INTERSTITIAL",
             call(&AdController::RequestIronSourceInterstitialAd));
    p.Button("Net2ShowInterstitialBtn", "2: SHOW INTERSTITIAL",
             call(&AdController::ShowIronSourceInterstitialAd));
    p.Button("Net2ShowVideoBtn", "2: SHOW VIDEO",
             [show] { NetworkVideo(&AdController::ShowIronSourceRewardedVideo, show); });
    p.Button("Net2RequestBannerBtn", "2: LOAD BANNER", call(&AdController::RequestIronsourceBannerAd));
    p.Button("Net2ShowBannerBtn", "2: SHOW BANNER", call(&AdController::ShowIronsourceBannerAd));
    p.Button("HideBannersBtn", "HIDE BANNERS", call(&AdController::HideAllBannerAds));
}

} // namespace

namespace AdSampleScenes {

std::span<const SampleScene> Scenes() {
    // Static, so the returned span stays valid after the function ends. The names are the same
    // strings the buttons pass to Load and CoinButtons keeps as the return page, so a renamed
    // scene has to be changed in all of these places.
    static constexpr SampleScene kScenes[] = {
        {"MenuSample", BuildMenuSample},
        {"LevelSelectionSample", BuildLevelSelectionSample},
        {"UpgradeSample", BuildUpgradeSample},
        {"InGameSample", BuildInGameSample},
        {"LevelCompleteSample", BuildLevelCompleteSample},
        {"LevelFailSample", BuildLevelFailSample},
        {"StoreSample", BuildStoreSample},
        {"PreLFPage", BuildPreLFPage},
        {"AdsCheckPage", BuildAdsCheckPage},
    };
    return kScenes;
}

} // namespace AdSampleScenes
