#include "scenes/ad_cards.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "ads/ad_controller.h"
#include "ads/ad_mob_ump_handler.h"
#include "ads/app_open_ad_manager.h"
#include "ads/firebase_controller.h"
#include "ads/reward_popups.h"
#include "engine/ads/simulated_ad_network.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/picture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "scenes/consent_dialog.h"
#include "state/content.h"
#include "state/game_random.h"
#include "ui_kit/ui_builder.h"

namespace {

constexpr int kAdCardSortOrder = 880; // over every page and popup, under the consent question and the toast
constexpr int kBannerSortOrder = 870; // over the pages, under a full-screen card
constexpr float kBannerHeight = 64.0f;

const glm::vec4 kSlate{0.12f, 0.16f, 0.22f, 0.97f};
const glm::vec4 kVeil{0.0f, 0.0f, 0.0f, 0.85f};
const glm::vec4 kAccent{0.97f, 0.78f, 0.25f, 1.0f};
const glm::vec4 kRed{0.75f, 0.22f, 0.17f, 1.0f};
const glm::vec4 kSlateButton{0.24f, 0.29f, 0.36f, 1.0f};
const glm::vec4 kWhite{1.0f};

engine::SimulatedAdNetwork* Networks() {
    return engine::CurrentModule<engine::SimulatedAdNetwork>();
}

void SetShown(engine::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) {
        object->SetActive(shown);
    }
}

/// At most this many of the game's promotional cards are read.
constexpr std::size_t kMaxCreatives = 16;
constexpr glm::vec2 kArt{720.0f, 340.0f};

/// The game's own promotional cards: the PNG files of content/ads/creatives/, in name order.
std::vector<std::filesystem::path> CreativeFiles() {
    const std::filesystem::path folder = std::filesystem::path(content::Directory()) / "ads" / "creatives";
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".png") {
            files.push_back(it->path());
        }
    }
    if (ec) {
        engine::Log("ads")->warn("no promotional cards: {}: {}", folder.string(), ec.message());
    }
    std::sort(files.begin(), files.end());
    if (files.size() > kMaxCreatives) {
        files.resize(kMaxCreatives);
    }
    return files;
}

/// The promoted game on the card: a panel drawn from slate and accent, and over it, where the game
/// has promotional cards, the image they go on (hidden until one is shown; null without cards).
struct CreativeParts {
    engine::GameObject* panel = nullptr;
    engine::Image* picture = nullptr;
};

CreativeParts BuildCreative(UiBuilder& ui, engine::GameObject* card, bool pictures) {
    engine::GameObject* art = ui.Panel(card, "AdCreative", {{0.5f, 1.0f}, {0.0f, -64.0f}, kArt},
                                       {0.20f, 0.30f, 0.42f, 1.0f}, 16.0f);
    ui.Panel(art, "AdCreativeSky", {{0.5f, 1.0f}, {0.0f, 0.0f}, {kArt.x, 150.0f}},
             {0.35f, 0.52f, 0.70f, 1.0f}, 16.0f);
    ui.Label(art, "AdCreativeTitle", {{0.5f, 1.0f}, {0.0f, -28.0f}, {680.0f, 48.0f}},
             "Steelrail Night Express", 36.0f, kAccent);
    ui.Label(art, "AdCreativeLine", {{0.5f, 1.0f}, {0.0f, -84.0f}, {680.0f, 32.0f}},
             "Ten levels, an endless line and races.", 24.0f, kWhite);
    ui.Panel(art, "AdCreativeTrain", {{0.5f, 0.0f}, {-60.0f, 60.0f}, {300.0f, 70.0f}}, kRed, 12.0f);
    ui.Panel(art, "AdCreativeCab", {{0.5f, 0.0f}, {130.0f, 60.0f}, {90.0f, 90.0f}},
             {0.62f, 0.16f, 0.12f, 1.0f}, 12.0f);
    ui.Panel(art, "AdCreativeRail", {{0.5f, 0.0f}, {0.0f, 48.0f}, {kArt.x, 12.0f}},
             {0.55f, 0.55f, 0.58f, 1.0f});
    if (!pictures) {
        return {art, nullptr};
    }
    engine::GameObject* frame =
        ui.Panel(card, "AdCreativePicture", {{0.5f, 1.0f}, {0.0f, -64.0f}, kArt}, {0.0f, 0.0f, 0.0f, 0.0f});
    auto* image = frame->GetComponent<engine::Image>();
    image->color = kWhite;
    image->preserveAspect = true;
    image->raycastTarget = false;
    frame->SetActive(false);
    return {art, image};
}

} // namespace

void AdCard::Awake() {
    Instance = engine::Ref<AdCard>(this);
}

bool AdCard::CardShown() const {
    return Card && Card->activeSelf();
}

bool AdCard::BannerShown() const {
    return Banner && Banner->activeSelf();
}

void AdCard::Update() {
    engine::SimulatedAdNetwork* net = Networks();
    const auto* showing = net && net->showing() ? &*net->showing() : nullptr;
    // Hidden cards are inactive, so nothing looks through them for buttons.
    SetShown(Card.get(), showing != nullptr);
    if (showing && !cardWasShown_ && Creative) {
        // The cards are read when the first ad shows, not at the start, which no card waits on.
        if (!creativesRead_) {
            creativesRead_ = true;
            for (const auto& file : CreativeFiles) {
                if (auto picture = engine::LoadPicture(file)) {
                    Creatives.push_back(std::move(picture));
                }
            }
        }
        // Each showing the next card; which comes first follows the run's seed. With none that
        // could be read, the drawn panel below shows.
        if (!Creatives.empty()) {
            const std::size_t turn = (GameRandom::sceneSeed + showings_++) % Creatives.size();
            Creative->picture = Creatives[turn];
        }
        Creative->gameObject().SetActive(!Creatives.empty());
        if (engine::GameObject* panel = CreativePanel.get()) {
            panel->SetActive(Creatives.empty());
        }
    }
    cardWasShown_ = showing != nullptr;
    if (showing) {
        const double elapsed = net->now() - showing->startedAt;
        std::string line;
        bool closable = true;
        switch (showing->kind) {
        case engine::AdKind::Rewarded: {
            const double left = std::max(0.0, showing->endsAt - net->now());
            line = fmt::format("Reward in {} s", static_cast<int>(std::ceil(left)));
            break;
        }
        case engine::AdKind::Interstitial: {
            const double left = engine::SimulatedAdNetwork::kInterstitialCloseAfter - elapsed;
            closable = left <= 0.0;
            line = closable ? std::string() : fmt::format("Close in {} s", static_cast<int>(std::ceil(left)));
            break;
        }
        default:
            break;
        }
        if (Countdown) {
            Countdown->text = line;
        }
        if (Close) {
            SetShown(&Close->gameObject(), closable);
        }
    }
    // The banner shows the network whose banner is on; the HUD keeps clear of the strip.
    const int banner = net ? net->bannerNetwork() : 0;
    SetShown(Banner.get(), banner != 0 && !showing);
    // While a banner shows, the driving HUD's bottom row stands on it instead of under it.
    const bool lift = BannerShown();
    if (lift || liftedHud_) {
        engine::GameObject* hud = gameObject().engine().Find("GamePlayUICanvas");
        if (liftedHud_ && (!lift || liftedHud_.get() != hud)) {
            LiftHud(*liftedHud_, -kBannerHeight);
            liftedHud_ = {};
        }
        if (lift && hud && !liftedHud_) {
            LiftHud(*hud, kBannerHeight);
            liftedHud_ = engine::Ref<engine::GameObject>(hud);
        }
    }
    if (BannerText && banner != 0) {
        BannerText->text =
            fmt::format("Advertisement  -  Steelrail: new routes every week  (network {})", banner);
    }
}

void AdCard::LiftHud(engine::GameObject& hud, float by) {
    for (engine::Transform* child : hud.transform().children()) {
        auto* rect = child->gameObject().GetComponent<engine::RectTransform>();
        if (!rect) {
            continue;
        }
        if (rect->anchorMin.y == 0.0f && rect->anchorMax.y == 0.0f) {
            rect->anchoredPosition.y += by;
        }
        if (rect->portrait && rect->portrait->anchorMin.y == 0.0f && rect->portrait->anchorMax.y == 0.0f) {
            rect->portrait->anchoredPosition.y += by;
        }
    }
}

void AddAdFramework(engine::Engine& e, bool unattended, bool drawn, const std::string& consent) {
    UiBuilder ui(e);
    FirebaseController::Create(e);

    engine::GameObject* cardCanvas = ui.Canvas("AdCard", kAdCardSortOrder);
    e.DontDestroyOnLoad(cardCanvas);
    // The veil keeps every tap from the screens below while the ad shows.
    ui.Panel(cardCanvas, "AdCardVeil", {{0.5f, 0.5f}, {0.0f, 0.0f}, {4000.0f, 4000.0f}}, kVeil);
    engine::GameObject* card =
        ui.Panel(cardCanvas, "AdCardPanel", {{0.5f, 0.5f}, {0.0f, 0.0f}, {800.0f, 600.0f}}, kSlate, 16.0f);
    ui.Label(card, "AdCardWord", {{0.0f, 1.0f}, {40.0f, -24.0f}, {200.0f, 28.0f}}, "Advertisement", 18.0f,
             kAccent);
    // A run that draws no frames shows no pictures: it reads none.
    auto creatives = drawn ? CreativeFiles() : std::vector<std::filesystem::path>{};
    const CreativeParts creative = BuildCreative(ui, card, !creatives.empty());
    engine::Text* countdown =
        ui.Label(card, "AdCountdown", {{0.0f, 0.0f}, {40.0f, 64.0f}, {400.0f, 40.0f}}, "", 26.0f, kWhite);
    engine::Button* close = ui.Button(
        card, "AdCloseBtn", {{1.0f, 0.0f}, {-40.0f, 40.0f}, {200.0f, 88.0f}}, "AdClose",
        [](const std::string&) {
            if (engine::SimulatedAdNetwork* net = Networks()) {
                net->CloseShowing();
            }
        },
        "", "Close", kSlateButton);

    engine::GameObject* bannerCanvas = ui.Canvas("AdBanner", kBannerSortOrder);
    e.DontDestroyOnLoad(bannerCanvas);
    engine::GameObject* strip = ui.Panel(
        bannerCanvas, "AdBannerStrip", {{0.5f, 0.0f}, {0.0f, kBannerHeight / 2.0f}, {4000.0f, kBannerHeight}},
        {0.08f, 0.10f, 0.14f, 0.96f});
    engine::Text* bannerText =
        ui.Label(strip, "AdBannerText", {{0.5f, 0.5f}, {0.0f, 0.0f}, {1200.0f, 32.0f}}, "", 18.0f, kWhite);
    // A banner never takes a tap meant for the game.
    strip->GetComponent<engine::Image>()->raycastTarget = false;

    cardCanvas->SetActive(false);
    bannerCanvas->SetActive(false);
    engine::GameObject* driver = e.CreateObject("AdCards");
    e.DontDestroyOnLoad(driver);
    auto* behaviour = driver->AddComponent<AdCard>();
    behaviour->Card = engine::Ref<engine::GameObject>(cardCanvas);
    behaviour->Countdown = engine::Ref<engine::Text>(countdown);
    behaviour->Creative = engine::Ref<engine::Image>(creative.picture);
    behaviour->CreativeFiles = std::move(creatives);
    behaviour->CreativePanel = engine::Ref<engine::GameObject>(creative.panel);
    behaviour->Close = engine::Ref<engine::Button>(close);
    behaviour->Banner = engine::Ref<engine::GameObject>(bannerCanvas);
    behaviour->BannerText = engine::Ref<engine::Text>(bannerText);

    AdMobUMPHandler::Start(unattended, consent);
    BuildConsentDialog(e);
    // Every request asks with the answer saved at that moment, a changed one included.
    if (engine::SimulatedAdNetwork* net = Networks()) {
        net->personalised = &AdMobUMPHandler::Personalised;
    }

    // The networks' start-up: the launch app-open ad is asked for at once.
    AdController::Instance().Listen();
    AppOpenAdManager::Instance().LoadAd();
}

std::vector<std::string> ShownAdOverlays() {
    std::vector<std::string> shown;
    if (reward_popups::IsAdBreakOpen()) {
        shown.emplace_back("AdBreakPopHandler");
    }
    if (ShownConsentDialog()) {
        shown.emplace_back("ConsentDialog");
    }
    if (AdCard::Instance && AdCard::Instance->CardShown()) {
        shown.emplace_back("AdCard");
    }
    return shown;
}
