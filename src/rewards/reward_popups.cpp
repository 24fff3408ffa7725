/*
 * Builds the reward popups in code and gives the rest of the game plain functions to open, close
 * and report them. Each builder lays out a panel, attaches the behaviour to the canvas object and
 * stores the labels and buttons in its fields; those behaviours do the paying and animating. The
 * menu and a level each build their own set, while the ad hub's hooks are the same in both, so
 * each open function does nothing when its popup is absent. What is on screen is judged by which
 * canvases are enabled.
 */
#include "rewards/reward_popups.h"

#include "ads/promo_services.h"

#include <nlohmann/json.hpp>

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "rewards/achievements_page.h"
#include "rewards/achivement_handler.h"
#include "rewards/ad_break_pop_handler.h"
#include "rewards/coins_added_pop_up.h"
#include "rewards/daily_gift_page.h"
#include "rewards/date_controller.h"
#include "rewards/gift_box_pop_up.h"
#include "rewards/livery_content.h"
#include "rewards/offline_earnings_page.h"
#include "rewards/watch_to_unlock_pop_up.h"
#include "ui_kit/popup_colours.h"
#include "ui_kit/ui_builder.h"

namespace {

// The look every page shares: slate panels, white text, yellow for coins and titles, green for
// the action that goes on, red for giving up.
using namespace popup_colours;

constexpr int kRewardSortOrder = 40; // over the pages and a level's result popups
// Far above the reward popups at 40 and 42, so the ad notice covers any of them.
constexpr int kAdBreakSortOrder = 800;

using Place = UiBuilder::Place;

template <typename T>
T* Popup(UiBuilder& ui, const char* name, const char* title, glm::vec2 size, engine::GameObject*& panel,
         int sortOrder = kRewardSortOrder) {
    panel = ui.Popup(name, sortOrder, title, size);
    // The behaviour goes on the panel's parent, not on the panel: RewardPopup looks for the Canvas
    // on its own object to show and hide itself, so it must sit where the canvas is.
    auto* popup = panel->transform().parent()->gameObject().AddComponent<T>();
    popup->PopUp = panel;
    return popup;
}

/// A button that calls `click` on `popup` while it is there.
template <typename T, typename Owner>
engine::GameObject* PopupButton(UiBuilder& ui, engine::GameObject* parent, const char* name, Place place,
                                const std::string& caption, glm::vec4 colour, T* popup,
                                void (Owner::*click)()) {
    // The click holds a Ref instead of the raw pointer, so a press after the popup is gone does
    // nothing. Owner is deduced apart from T because a pointer to an inherited method has the base
    // class's type.
    engine::Ref<T> self(popup);
    engine::Button* b = ui.Button(
        parent, name, place, name,
        [self, click](const std::string&) {
            if (self) {
                (self.get()->*click)();
            }
        },
        "", caption, colour);
    return &b->gameObject();
}

/// The coin amount on a panel: a coin and the number beside it.
engine::Text* Amount(UiBuilder& ui, engine::GameObject* panel, const char* name, float y) {
    ui.Panel(panel, std::string(name) + "Coin", {{0.5f, 0.5f}, {-110.0f, y}, {64.0f, 64.0f}}, kGold)
        ->GetComponent<engine::Image>()
        ->sprite = "coin";
    return ui.Label(panel, name, {{0.5f, 0.5f}, {40.0f, y}, {220.0f, 72.0f}}, "0", 60.0f, kGold);
}

/// The balance line under a popup's amount, which counts up after a payout.
engine::Text* Balance(UiBuilder& ui, engine::GameObject* panel, float y) {
    ui.Label(panel, "BalanceLabel", {{0.5f, 0.5f}, {-80.0f, y}, {160.0f, 36.0f}}, "Balance", 24.0f, kWhite);
    return ui.Label(panel, "BalanceTxt", {{0.5f, 0.5f}, {80.0f, y}, {160.0f, 36.0f}}, "0", 24.0f, kGold);
}

/// Coins that burst out of the amount on a claim; hidden until then.
engine::GameObject* CoinBurst(UiBuilder& ui, engine::GameObject* panel, const char* name, float y) {
    engine::GameObject* burst =
        ui.Panel(panel, name, {{0.5f, 0.5f}, {0.0f, y}, {10.0f, 10.0f}}, glm::vec4(0.0f));
    // The holder is fully transparent, yet it would still catch taps meant for what lies beneath
    // it; the coins have theirs switched off for the same reason.
    burst->GetComponent<engine::Image>()->raycastTarget = false;
    for (int i = 0; i < 10; ++i) {
        // Ten steps of 0.628 radians make about one full turn. The coins rest on an ellipse 220
        // wide and 120 high from its centre: coin 0 at (220, 0), coin 5 close to (-220, 0).
        // RewardPopup::Burst uses these resting places as the ends of the flights, so moving them
        // here changes the burst.
        const float a = static_cast<float>(i) * 0.628f;
        engine::GameObject* coin =
            ui.Panel(burst, "BurstCoin",
                     {{0.5f, 0.5f}, {std::cos(a) * 220.0f, std::sin(a) * 120.0f}, {40.0f, 40.0f}}, kGold);
        auto* image = coin->GetComponent<engine::Image>();
        image->sprite = "coin";
        image->raycastTarget = false;
    }
    burst->SetActive(false);
    return burst;
}

/// What a claim popup shows: its reason line, the amount with its coin, the balance, and the
/// double claim above the plain one.
struct ClaimParts {
    engine::Text* reason = nullptr;
    engine::Text* amount = nullptr;
    engine::Text* balance = nullptr;
    engine::GameObject* twice = nullptr;
    engine::GameObject* once = nullptr;
};

/// Lays out a claim popup's parts on `panel`; the buttons are named `twiceName` and `onceName`.
template <typename T, typename Owner>
ClaimParts ClaimLayout(UiBuilder& ui, engine::GameObject* panel, T* popup, const std::string& reason,
                       const char* amountName, const char* twiceName, void (Owner::*twice)(),
                       const char* onceName, void (Owner::*once)()) {
    // The parts are returned rather than stored, because each popup keeps them in fields with its
    // own names. Only the balance label is set here, as its field belongs to the shared base
    // class.
    ClaimParts parts;
    parts.reason = ui.Label(panel, std::string(amountName) + "Reason",
                            {{0.5f, 1.0f}, {0.0f, -110.0f}, {560.0f, 36.0f}}, reason, 24.0f, kWhite);
    parts.amount = Amount(ui, panel, amountName, 60.0f);
    parts.balance = Balance(ui, panel, 0.0f);
    parts.twice = PopupButton(ui, panel, twiceName, {{0.5f, 0.0f}, {0.0f, 136.0f}, {400.0f, 88.0f}},
                              "Video: claim x2", kGo, popup, twice);
    parts.once = PopupButton(ui, panel, onceName, {{0.5f, 0.0f}, {0.0f, 40.0f}, {400.0f, 72.0f}}, "Claim",
                             kSlate, popup, once);
    // Without this the label would stay at 0: ShowPage and PayOffer write the balance through this
    // field and skip it when it is empty.
    popup->BalanceTxt = parts.balance;
    return parts;
}

void BuildDailyGift(UiBuilder& ui) {
    engine::GameObject* panel = nullptr;
    auto* page = Popup<DailyGiftPage>(ui, "DailyGiftPage", "DAILY GIFT", {640.0f, 520.0f}, panel);
    const ClaimParts parts =
        ClaimLayout(ui, panel, page, "A gift for coming back today", "RewardValueTxt", "ClaimDouble",
                    &DailyGiftPage::ClaimVideoBtnClick, "Claim", &DailyGiftPage::ClaimBtnClick);
    page->RewardValueTxt = parts.amount;
    page->ClaimDouble = parts.twice;
    page->Claim = parts.once;
    // The burst sits at the same height as the amount, 60, so the coins seem to fly out of the
    // number.
    page->CoinEffect = CoinBurst(ui, panel, "CoinEffect", 60.0f);
    page->CloseBtn = PopupButton(ui, panel, "CloseBtn", {{1.0f, 1.0f}, {-52.0f, -52.0f}, {64.0f, 64.0f}}, "X",
                                 kStop, page, &DailyGiftPage::Close);
    // The back key closes the gift once its close button has come in, as a tap on it would.
    page->CloseBtn->GetComponent<engine::Button>()->command = "BTN_BACK";
}

void BuildOfflineEarnings(UiBuilder& ui) {
    engine::GameObject* panel = nullptr;
    auto* page =
        Popup<OfflineEarningsPage>(ui, "OfflineEarningsPage", "OFFLINE EARNINGS", {640.0f, 520.0f}, panel);
    const ClaimParts parts =
        ClaimLayout(ui, panel, page, "Earned while you were away", "CoinsTxt", "ClaimDouble",
                    &OfflineEarningsPage::Claim_DoubleClick, "Claim", &OfflineEarningsPage::ClaimBtnClick);
    page->CoinsTxt = parts.amount;
    page->ClaimDouble = parts.twice;
    page->Claim = parts.once;
    page->CoinsBlastEffect = CoinBurst(ui, panel, "CoinsBlastEffect", 60.0f);
}

void BuildCoinsAdded(UiBuilder& ui) {
    engine::GameObject* panel = nullptr;
    // At 42 this popup lies over the other reward popups, which use 40, when two are shown at
    // once.
    auto* popup = Popup<CoinsAddedPopUp>(ui, "CoinsAddedPopUp", "COINS ADDED", {640.0f, 520.0f}, panel,
                                         kRewardSortOrder + 2);
    const ClaimParts parts =
        ClaimLayout(ui, panel, popup, "Welcome gift", "RewardDesc", "Claim2XBtn",
                    &CoinsAddedPopUp::Claim2XBtnClick, "ClaimBtn", &CoinsAddedPopUp::ClaimBtnClick);
    // ClaimLayout named this label after the amount, which makes it RewardDescReason here; it is
    // renamed to match the field that holds it.
    parts.reason->gameObject().name = "Desc";
    popup->Desc = parts.reason;
    popup->RewardDesc = parts.amount;
    popup->Claim2XBtn = parts.twice;
    popup->ClaimBtn = parts.once;
}

// This popup does not use ClaimLayout, since the amount is not known until the box is opened. It
// has no balance label, so BalanceTxt stays empty and the base class leaves out the count-up.
void BuildGiftBox(UiBuilder& ui) {
    engine::GameObject* panel = nullptr;
    auto* popup = Popup<GiftBoxPopUp>(ui, "GiftBoxPopUp", "GIFT BOX", {640.0f, 520.0f}, panel);
    ui.Panel(panel, "GiftBoxCoin", {{0.5f, 0.5f}, {0.0f, 70.0f}, {120.0f, 120.0f}}, kGold)
        ->GetComponent<engine::Image>()
        ->sprite = "coin";
    ui.Label(panel, "GiftBoxText", {{0.5f, 0.5f}, {0.0f, -20.0f}, {560.0f, 36.0f}},
             "Watch a video to open the box", 24.0f, kWhite);
    popup->ContinueBtn =
        PopupButton(ui, panel, "ContinueBtn", {{0.5f, 0.0f}, {0.0f, 136.0f}, {400.0f, 88.0f}}, "Open it", kGo,
                    popup, &GiftBoxPopUp::ContinueBtnClick);
    popup->NoThanksBtn = PopupButton(ui, panel, "NoThanksBtn", {{0.5f, 0.0f}, {0.0f, 40.0f}, {400.0f, 72.0f}},
                                     "No thanks", kSlate, popup, &GiftBoxPopUp::NoThanksBtnClick);
}

void BuildWatchToUnlock(UiBuilder& ui) {
    engine::GameObject* panel = nullptr;
    auto* popup =
        Popup<WatchToUnlockPopUp>(ui, "WatchToUnlockPopUp", "WATCH TO UNLOCK", {680.0f, 560.0f}, panel);
    // The preview window: each livery's swatch and name, one shown at a time.
    engine::GameObject* preview =
        ui.Panel(panel, "Upgrades_N_Camera", {{0.5f, 0.5f}, {0.0f, 70.0f}, {420.0f, 150.0f}}, kSlate, 16.0f);
    popup->PreviewCamera = preview;
    // Both lists grow together, so entry i of AllUpgrades is the preview of the item number at
    // entry i of UnlockUpgradeIndexs. Anything that reorders or skips one must do the same to the
    // other. With no liveries loaded, both stay empty.
    for (const Livery& livery : LoadLiveries()) {
        engine::GameObject* item = ui.Panel(preview, "Upgrade_" + std::to_string(livery.item),
                                            {{0.5f, 0.5f}, {0, 0}, {400.0f, 130.0f}}, glm::vec4(0.0f));
        ui.Panel(item, "Body", {{0.5f, 0.5f}, {0.0f, 14.0f}, {320.0f, 60.0f}}, livery.body, 12.0f);
        // The stripe shares the body's centre and width but is 14 high against 60, which makes it
        // a band across the middle of the swatch. It is added after the body so that it lies on
        // top.
        ui.Panel(item, "Stripe", {{0.5f, 0.5f}, {0.0f, 14.0f}, {320.0f, 14.0f}}, livery.stripe);
        ui.Label(item, "Name", {{0.5f, 0.0f}, {0.0f, 20.0f}, {400.0f, 32.0f}}, livery.name, 24.0f, kWhite);
        popup->AllUpgrades.emplace_back(item);
        popup->UnlockUpgradeIndexs.push_back(livery.item);
    }
    // The two views cover the whole panel, so their parts line up with the preview above them.
    const Place whole{{0.5f, 0.5f}, {0.0f, 0.0f}, {680.0f, 560.0f}};
    engine::GameObject* offer = ui.Panel(panel, "WatchTounlockPop", whole, glm::vec4(0.0f));
    // The view is transparent and spans the whole panel, so it must not catch taps; its buttons
    // are separate objects and still do.
    offer->GetComponent<engine::Image>()->raycastTarget = false;
    ui.Label(offer, "OfferText", {{0.5f, 0.5f}, {0.0f, -35.0f}, {600.0f, 36.0f}},
             "Watch a video to unlock this livery", 24.0f, kWhite);
    PopupButton(ui, offer, "WatchToUnlockBtn", {{0.5f, 0.0f}, {0.0f, 136.0f}, {400.0f, 88.0f}},
                "Watch to unlock", kGo, popup, &WatchToUnlockPopUp::WatchToUnlockBtnClick);
    popup->NoThanksBtn = PopupButton(ui, offer, "NoThanksBtn", {{0.5f, 0.0f}, {0.0f, 40.0f}, {400.0f, 72.0f}},
                                     "No thanks", kSlate, popup, &WatchToUnlockPopUp::Close);
    popup->WatchTounlockPop = offer;
    engine::GameObject* done = ui.Panel(panel, "CongratulationsPop", whole, glm::vec4(0.0f));
    done->GetComponent<engine::Image>()->raycastTarget = false;
    ui.Label(done, "CongratulationsText", {{0.5f, 0.5f}, {0.0f, -35.0f}, {600.0f, 36.0f}},
             "Unlocked! Pick it on the train page", 24.0f, kGold);
    PopupButton(ui, done, "ContinueBtn", {{0.5f, 0.0f}, {0.0f, 136.0f}, {400.0f, 88.0f}}, "Continue", kGo,
                popup, &WatchToUnlockPopUp::ContinueBtnClick);
    popup->CongratulationsPop = done;
    // Both views start hidden, so the panel does not show the offer and the congratulations on top
    // of each other.
    offer->SetActive(false);
    done->SetActive(false);
    // Closing comes last, once the fields are filled, and leaves the finished popup out of sight
    // until it is opened.
    popup->Close();
}

void BuildAdBreak(UiBuilder& ui) {
    engine::GameObject* canvas = ui.Canvas("AdBreakPopHandler", kAdBreakSortOrder, false);
    // The image sits on the canvas object itself, so its black at 0.8 opacity dims what is behind
    // the small panel.
    canvas->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.8f};
    engine::GameObject* panel = ui.Panel(canvas, "AdBreakPanel", {{0.5f, 0.5f}, {0, 0}, {480.0f, 160.0f}},
                                         {0.12f, 0.16f, 0.22f, 0.88f}, 16.0f);
    ui.Label(panel, "AdBreakText", {{0.5f, 0.5f}, {0, 0}, {440.0f, 48.0f}}, "Ad break...", 36.0f, kGold);
    // This one is not made through Popup, but its behaviour is still put on the canvas object,
    // because ShownCanvases looks for the Canvas there.
    canvas->AddComponent<AdBreakPopHandler>();
}

// The handler may be null; the rows are then built with empty names and descriptions, and the page
// keeps its full layout.
void BuildAchievementsPage(UiBuilder& ui, const AchivementHandler* handler) {
    engine::GameObject* panel = nullptr;
    auto* page = Popup<AchievementsPage>(ui, "AchievementsPage", "ACHIEVEMENTS", {1120.0f, 680.0f}, panel);
    // Taller than wide, the two columns become one.
    UiBuilder::Portrait(panel, {{0.5f, 0.5f}, {0.0f, 0.0f}, {680.0f, 1240.0f}});
    constexpr glm::vec2 kRow{520.0f, 84.0f};
    // Set before the loop, because each bar takes its width from this field. The bar and the page
    // then agree on how wide a full one is.
    page->barWidth = 300.0f;
    // Rows are 92 apart, 84 of height and 8 of gap. Slot 0 lies at (-270, 184), slot 4 at (-270,
    // -184), slot 5 starts the right column at (270, 184) and slot 9 ends it at (270, -184).
    for (int slot = 0; slot < AchivementHandler::kSlots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        // Two columns of five, read down the left one first.
        const glm::vec2 at{(slot < 5 ? -1.0f : 1.0f) * (kRow.x / 2.0f + 10.0f),
                           184.0f - static_cast<float>(slot % 5) * (kRow.y + 8.0f)};
        const std::string id = "Achievement" + std::to_string(slot);
        engine::GameObject* row = ui.Panel(panel, id, {{0.5f, 0.5f}, at, kRow}, kSlate, 16.0f);
        // In portrait the single column steps by 94, from 458 for slot 0 down to -388 for slot 9.
        UiBuilder::Portrait(
            row, {{0.5f, 0.5f}, {0.0f, 458.0f - static_cast<float>(slot) * 94.0f}, {640.0f, kRow.y}});
        ui.Label(row, id + "Name", {{0.0f, 1.0f}, {20.0f, -4.0f}, {400.0f, 30.0f}},
                 handler ? handler->names[s] : "", 24.0f, kWhite)
            ->alignment = engine::TextAnchor::MiddleLeft;
        ui.Label(row, id + "Text", {{0.0f, 0.5f}, {20.0f, -4.0f}, {480.0f, 22.0f}},
                 handler ? handler->descriptions[s] : "", 18.0f, kWhite)
            ->alignment = engine::TextAnchor::MiddleLeft;
        engine::GameObject* bar =
            ui.Panel(row, id + "Bar", {{0.0f, 0.0f}, {20.0f, 8.0f}, {page->barWidth, 16.0f}},
                     {0.0f, 0.0f, 0.0f, 0.45f}, 8.0f);
        AchievementsPage::Row& r = page->rows[s];
        // The fill starts with no width at the bar's left edge, so a row shows no progress until
        // the page sets it.
        r.fill = ui.Panel(bar, id + "Fill", {{0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, 16.0f}}, kGold, 8.0f);
        r.count =
            ui.Label(row, id + "Count", {{1.0f, 0.0f}, {-20.0f, 4.0f}, {160.0f, 28.0f}}, "", 18.0f, kGold);
        r.count->alignment = engine::TextAnchor::MiddleRight;
        engine::GameObject* tick =
            ui.Panel(row, id + "Done", {{1.0f, 1.0f}, {-14.0f, -10.0f}, {40.0f, 40.0f}}, kGold);
        tick->GetComponent<engine::Image>()->sprite = "star";
        r.tick = tick;
    }
    engine::Button* back = ui.Button(
        panel, "AchievementsBack", {{0.5f, 0.0f}, {0.0f, 24.0f}, {240.0f, 72.0f}}, "BTN_BACK",
        [self = engine::Ref<AchievementsPage>(page)](const std::string&) {
            if (self) {
                self->Close();
            }
        },
        "", "BACK", kStop);
    (void)back;
}

} // namespace

namespace RewardPopups {

// Opens at most one popup, and the daily gift goes first. After 30 hours away both are due, yet
// only the gift opens; the offline period restarts in OfflineEarningsPage::Open, so those earnings
// are still due at a later check. A design setting other than 1 turns its popup off, and with the
// gift turned off the same 30 hours lead to the earnings.
void CheckNDisplayReopenPopups() {
    DateController* dates = DateController::Instance();
    if (!dates) {
        return;
    }
    const TimeSpan offline = dates->GetTimeSpanDifference_OfflineEarnings();
    const TimeSpan daily = dates->GetTimeSpanDifference_DailyGift();
    const Ad_Configs& config = AdManager::M_Ad_Configs;
    if (config.DailyGiftsPopDesign == 1.0f && daily.TotalHours() >= 24.0) {
        OpenDailyGift();
    } else if (config.OfflineEarningsPopDesign == 1.0f && offline.TotalHours() >= 1.0) {
        // The fraction is passed on and dropped by the popup: 2.7 hours pays for 2, while 0.9
        // hours never gets this far.
        OpenOfflineEarnings(offline.TotalHours());
    }
}

void OpenDailyGift() {
    if (DailyGiftPage* page = DailyGiftPage::Instance()) {
        page->Open();
    }
}

void OpenOfflineEarnings(double hours) {
    if (OfflineEarningsPage* page = OfflineEarningsPage::Instance()) {
        page->Open(hours);
    }
}

// Only a level builds the gift box, so a call from the hub while the menu is up finds an empty Ref
// and does nothing.
void OpenGiftBox() {
    if (GiftBoxPopUp::instance) {
        GiftBoxPopUp::instance->Open();
    }
}

void OpenWatchToUnlock() {
    if (WatchToUnlockPopUp::instance) {
        WatchToUnlockPopUp::instance->Open();
    }
}

// Both the menu and a level build this popup, so it can be opened from either.
void OpenCoinsAdded(int coins, RewardDescType rewardType) {
    if (CoinsAddedPopUp::instance) {
        CoinsAddedPopUp::instance->Open(coins, rewardType);
    }
}

void OpenAdBreak() {
    if (AdBreakPopHandler::Instance) {
        AdBreakPopHandler::Instance->Open();
    }
}

void CloseAdBreak() {
    if (AdBreakPopHandler::Instance) {
        AdBreakPopHandler::Instance->Close();
    }
}

// Reads the handler's own flag, not the canvas that ShownCanvases tests, and is false where no ad
// break was built.
bool AdBreakOpened() {
    return AdBreakPopHandler::Instance && AdBreakPopHandler::Instance->IsOpened;
}

void OpenAchievements() {
    if (AchievementsPage::instance) {
        AchievementsPage::instance->Open();
    }
}

namespace {
/// The ad hub opens these popups on its schedule through its hooks.
void SetHooks() {
    // The hooks are free functions that look up the current popup at each call. They hold no
    // pointer into a scene, so they stay valid when one is unloaded, and setting them again for
    // the next scene changes nothing.
    promo::hooks.openGiftBox = &OpenGiftBox;
    promo::hooks.openWatchToUnlock = &OpenWatchToUnlock;
    promo::hooks.openReopenPopups = &CheckNDisplayReopenPopups;
    promo::hooks.openAdBreak = &OpenAdBreak;
    promo::hooks.closeAdBreak = &CloseAdBreak;
}
} // namespace

void BuildMenuRewardPopups(UiBuilder& ui, engine::Engine& e) {
    SetHooks();
    // AddTo runs before the page is built, because the rows copy their names and descriptions from
    // the handler it returns.
    BuildAchievementsPage(ui, AchivementHandler::AddTo(e));
    BuildDailyGift(ui);
    BuildOfflineEarnings(ui);
    BuildCoinsAdded(ui);
    BuildAdBreak(ui);
    DateController::Instance();
}

// A level has no daily gift, offline earnings or achievements page; the coins added popup and the
// ad break are built here as well as in the menu.
void BuildLevelRewardPopups(UiBuilder& ui) {
    SetHooks();
    BuildGiftBox(ui);
    BuildCoinsAdded(ui);
    BuildWatchToUnlock(ui);
    BuildAdBreak(ui);
}

// Gathers the popups whose canvas is enabled, in the fixed order of the calls below, which is not
// the order they are drawn in. A popup missing from the current scene is skipped. A new popup must
// be added to this list, or AnyShown and Report will not notice it.
std::vector<engine::Canvas*> ShownCanvases() {
    std::vector<engine::Canvas*> shown;
    const auto add = [&shown](engine::Behaviour* popup) {
        if (!popup) {
            return;
        }
        // The canvas is tested as well as the popup, because a hidden popup still exists and has
        // only its canvas switched off.
        if (auto* canvas = popup->gameObject().GetComponent<engine::Canvas>(); canvas && canvas->enabled()) {
            shown.push_back(canvas);
        }
    };
    add(DailyGiftPage::Instance());
    add(OfflineEarningsPage::Instance());
    add(GiftBoxPopUp::instance.get());
    add(CoinsAddedPopUp::instance.get());
    add(WatchToUnlockPopUp::instance.get());
    add(AdBreakPopHandler::Instance.get());
    add(AchievementsPage::instance.get());
    return shown;
}

bool AnyShown() {
    return !ShownCanvases().empty();
}

// Adds to the state report. Popups are appended, so names that another part has already put in the
// array are kept; the other keys are overwritten.
void Report(nlohmann::json& j) {
    nlohmann::json& popups = j["popups"];
    // Looking up a missing key creates a null value, which is turned into an array here so that an
    // empty list is reported when nothing is shown.
    if (!popups.is_array()) {
        popups = nlohmann::json::array();
    }
    for (const engine::Canvas* canvas : ShownCanvases()) {
        popups.push_back(canvas->gameObject().name);
    }
    j["toasts"] = AdManager::RecentToasts();
    j["achievements"] = AchivementHandler::SavedFlags();
    // The count starts at -1, meaning no payout has been shown in this run, and is reported as
    // null. That keeps it apart from a real 0.
    j["offline_hours"] = OfflineEarningsPage::lastPaidHours >= 0
                             ? nlohmann::json(OfflineEarningsPage::lastPaidHours)
                             : nlohmann::json(nullptr);
}

} // namespace RewardPopups
