/*
 * Builds the rating, sharing, exit, social and advertising popups and connects them to the rest of
 * the game. Each builder creates a canvas or panel, adds or reuses its controlling behaviour,
 * hands that behaviour the objects it works on, and for most of them publishes it as the class's
 * `instance`. The hooks, the exit guard and Report look the behaviours up through those instances
 * at the moment they are needed, so they hold no pointer to a popup themselves. Menus get the
 * whole set, levels only rating and sharing.
 */
#include "scenes/promo_popups.h"

#include <string>

#include <nlohmann/json.hpp>

#include "ads/ad_manager.h"
#include "ads/button_animation_for_ads.h"
#include "ads/menu_ad_page.h"
#include "ads/other_game_controller.h"
#include "ads/promo_services.h"
#include "engine/core/clipboard.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/instance_slot.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "rewards/exit_popup.h"
#include "rewards/native_share_handler.h"
#include "rewards/notification_handler.h"
#include "rewards/rate_page.h"
#include "rewards/share_page.h"
#include "rewards/social_btns_controller.h"
#include "ui_kit/popup_colours.h"
#include "ui_kit/ui_builder.h"

namespace {

using namespace popup_colours;

// Over the pages and a level's result popups; the exit confirmation over everything else.
constexpr int kPromoSortOrder = 42;
constexpr int kExitSortOrder = 60;

using Place = UiBuilder::Place;

/// A button that calls `click` on `owner` while it is there.
template <typename T>
engine::GameObject* Btn(UiBuilder& ui, engine::GameObject* parent, const std::string& name, Place place,
                        const std::string& caption, glm::vec4 colour, T* owner,
                        std::function<void(T&)> click) {
    // The click holds a reference and tests it before use, so a press with no owner left does
    // nothing.
    engine::Ref<T> self(owner);
    engine::Button* b = ui.Button(
        parent, name, place, name,
        [self, click](const std::string&) {
            if (self) {
                click(*self.get());
            }
        },
        "", caption, colour);
    return &b->gameObject();
}

// `y` is measured from the panel's centre, upwards; the box is 60 high whatever the text.
engine::Text* Body(UiBuilder& ui, engine::GameObject* panel, const std::string& name, float y,
                   const std::string& text, float width) {
    return ui.Label(panel, name, {{0.5f, 0.5f}, {0.0f, y}, {width, 60.0f}}, text, 24.0f, kWhite);
}

template <typename T>
T* PopupOn(UiBuilder& ui, const char* name, const char* title, glm::vec2 size, engine::GameObject*& panel,
           int sortOrder = kPromoSortOrder) {
    // The popup call returns the panel, whose parent is the canvas. The behaviour goes on the
    // canvas, which is then hidden, and the panel goes back to the caller through the reference
    // parameter.
    panel = ui.Popup(name, sortOrder, title, size);
    engine::GameObject& canvas = panel->transform().parent()->gameObject();
    T* popup = canvas.template AddComponent<T>();
    canvas.SetActive(false);
    return popup;
}

// Builds the rating popup with its five stars and publishes the page. The page receives the lit
// stars and both action buttons, since it is the page's click methods that respond to presses.
void BuildRatePage(UiBuilder& ui) {
    engine::GameObject* panel = nullptr;
    auto* page = PopupOn<RatePage>(ui, "RatePage", "RATE US", {640.0f, 420.0f}, panel);
    RatePage::instance = page;
    page->PopUp = panel;
    page->Desc = Body(ui, panel, "RateDesc", 90.0f, "How do you like the game?", 560.0f);
    for (int i = 1; i <= 5; ++i) {
        // Centres the row on star 3: star 1 stands at -208, star 3 at 0 and star 5 at 208. A step
        // of 104 with stars 88 wide leaves a gap of 16.
        const Place place{{0.5f, 0.5f}, {static_cast<float>(i - 3) * 104.0f, 0.0f}, {88.0f, 88.0f}};
        engine::Button* star = ui.Button(panel, "Star" + std::to_string(i), place, "Star" + std::to_string(i),
                                         [self = engine::Ref<RatePage>(page), i](const std::string&) {
                                             if (self) {
                                                 self->StarClick(i);
                                             }
                                         },
                                         "star", "", {0.45f, 0.47f, 0.52f, 1.0f});
        // The lit star over the empty outline.
        engine::GameObject* lit = ui.Panel(&star->gameObject(), "FillStar" + std::to_string(i),
                                           {{0.5f, 0.5f}, {0, 0}, {80, 80}}, kGold);
        auto* img = lit->GetComponent<engine::Image>();
        img->sprite = "star";
        // The lit star covers most of its button, so it must let presses through to the button
        // beneath.
        img->raycastTarget = false;
        // Added in row order, so entry 0 belongs to star 1 while StarClick gets numbers from 1 to
        // 5.
        page->FillStars.emplace_back(lit);
    }
    const Place action{{0.5f, 0.0f}, {0.0f, 70.0f}, {320.0f, 88.0f}};
    // RATE and THANK YOU are given the same place, so the two cover each other if both are active;
    // the page holds both to switch between them.
    page->RateBtn =
        Btn<RatePage>(ui, panel, "RateBtn", action, "RATE", kGo, page, [](RatePage& p) { p.RateClick(); });
    page->ThankYouBtn = Btn<RatePage>(ui, panel, "ThankYouBtn", action, "THANK YOU", kGo, page,
                                      [](RatePage& p) { p.ThankYouClick(); });
    Btn<RatePage>(ui, panel, "CloseBtn", {{1.0f, 1.0f}, {-48.0f, -48.0f}, {64.0f, 64.0f}}, "X", kSlate, page,
                  [](RatePage& p) { p.Close(); });
}

// Same pattern as the rating popup, with a single action. The page also keeps its close button,
// which the rating page does not.
void BuildSharePage(UiBuilder& ui) {
    engine::GameObject* panel = nullptr;
    auto* page = PopupOn<SharePage>(ui, "SharePage", "SHARE", {640.0f, 360.0f}, panel);
    SharePage::instance = page;
    page->PopUp = panel;
    page->Desc = Body(ui, panel, "ShareDesc", 40.0f, "Tell your friends about the game!", 560.0f);
    Btn<SharePage>(ui, panel, "ShareBtn", {{0.5f, 0.0f}, {0.0f, 70.0f}, {320.0f, 88.0f}}, "SHARE", kGo, page,
                   [](SharePage& p) { p.ShareClick(); });
    page->CloseBtn = Btn<SharePage>(ui, panel, "CloseBtn", {{1.0f, 1.0f}, {-48.0f, -48.0f}, {64.0f, 64.0f}},
                                    "X", kSlate, page, [](SharePage& p) { p.Close(); });
}

// Builds the four service buttons as children of the menu page, so they can be seen only while
// that page is active. The holder stays inactive until its behaviour has every button and label.
void BuildSocialButtons(UiBuilder& ui, engine::GameObject* menu) {
    // Under the main menu's right-hand column, one button at a time, shown with the page.
    engine::GameObject* canvas = ui.Panel(menu, "SocialBtnsController",
                                          {{1.0f, 0.5f}, {-100.0f, -252.0f}, {260.0f, 64.0f}}, {0, 0, 0, 0});
    // The holder is only a transparent frame and must not take presses meant for what lies behind
    // it.
    canvas->GetComponent<engine::Image>()->raycastTarget = false;
    UiBuilder::Portrait(canvas, {{0.5f, 1.0f}, {0.0f, -1032.0f}, {260.0f, 64.0f}});
    canvas->SetActive(false);
    auto* social = canvas->AddComponent<SocialBtnsController>();
    SocialBtnsController::instance = social;
    // The chained assignment gives each of the four services the same 500 coins.
    social->FBRewardCoins = social->YoutubeRewardCoins = social->TwitterRewardCoins =
        social->InstagramRewardCoins = 500;
    // One row per service. The member pointers say which fields of the behaviour receive the
    // button and the coin label and which method a press calls, so one loop can wire them all. A
    // new service needs its own fields, method and row.
    struct Service {
        const char* name;
        const char* caption;
        engine::Ref<engine::GameObject> SocialBtnsController::*button;
        engine::Ref<engine::Text> SocialBtnsController::*coins;
        void (SocialBtnsController::*click)();
    };
    const Service kServices[] = {
        {"FacebookBtn", "FACEBOOK", &SocialBtnsController::FacebookBtn, &SocialBtnsController::FBCoinsTxt,
         &SocialBtnsController::FacebookBtnClick},
        {"YoutubeBtn", "YOUTUBE", &SocialBtnsController::YoutubeBtn, &SocialBtnsController::YoutubeCoinsTxt,
         &SocialBtnsController::YoutubeBtnClick},
        {"TwitterBtn", "TWITTER", &SocialBtnsController::TwitterBtn, &SocialBtnsController::TwitterCoinsTxt,
         &SocialBtnsController::TwitterBtnClick},
        {"InstagramBtn", "INSTAGRAM", &SocialBtnsController::InstagramBtn,
         &SocialBtnsController::InstagramCoinsTxt, &SocialBtnsController::InstagramBtnClick},
    };
    // The buttons are stacked at the holder's centre with the same size, so they overlap wherever
    // more than one is active.
    for (const Service& s : kServices) {
        // The method pointer is copied into the click, because the table is local and gone by the
        // time a button is pressed.
        engine::GameObject* b = Btn<SocialBtnsController>(
            ui, canvas, s.name, {{0.5f, 0.5f}, {0.0f, 0.0f}, {260.0f, 64.0f}}, s.caption, kSlate, social,
            [click = s.click](SocialBtnsController& c) { (c.*click)(); });
        social->*s.button = b;
        social->*s.coins = ui.Label(b, std::string(s.name) + "Coins",
                                    {{1.0f, 0.5f}, {-8.0f, 0.0f}, {56.0f, 30.0f}}, "0", 18.0f, kGold);
    }
    // Activated only now, with the references filled in and the rewards set.
    canvas->SetActive(true);
}

// Makes one variant of the exit confirmation and hides it. `canvas` and `panel` are outputs that
// the next call overwrites, so the caller must store the canvas before building another variant.
void AddExitPopup(UiBuilder& ui, engine::GameObject*& canvas, engine::GameObject*& panel, const char* name,
                  glm::vec2 size, ExitPopUp* exit) {
    panel = ui.Popup(name, kExitSortOrder, "EXIT", size);
    canvas = &panel->transform().parent()->gameObject();
    canvas->SetActive(false);
    // Half the height less 140 keeps the question 140 below the top edge at any size: a panel 340
    // high puts it at 30, one 760 high at 240. The width leaves 24 on each side.
    Body(ui, panel, std::string(name) + "Desc", size.y * 0.5f - 140.0f, "Do you really want to quit?",
         size.x - 48.0f);
    // The two answers stand well apart: they do opposite things.
    Btn<ExitPopUp>(ui, panel, "NoBtn", {{0.5f, 0.0f}, {-130.0f, 70.0f}, {220.0f, 88.0f}}, "NO", kGo, exit,
                   [](ExitPopUp& e) { e.NoClick(); });
    Btn<ExitPopUp>(ui, panel, "YesBtn", {{0.5f, 0.0f}, {130.0f, 70.0f}, {220.0f, 88.0f}}, "YES", kStop, exit,
                   [](ExitPopUp& e) { e.YesClick(); });
}

// The picture is itself a button, made with no sprite or caption. Its image is returned so that
// the exit behaviour can fill it in later.
engine::Image* ExitPicture(UiBuilder& ui, engine::GameObject* panel, const char* name, ExitPopUp* exit,
                           Place place) {
    engine::Button* b = ui.Button(
        panel, name, place, name,
        [self = engine::Ref<ExitPopUp>(exit)](const std::string&) {
            if (self) {
                self->ExitAdClick();
            }
        },
        "", "", kSlate);
    return b->gameObject().GetComponent<engine::Image>();
}

// One behaviour drives three variants: no picture, landscape picture and portrait picture. It sits
// on its own object, not on a canvas, so hiding the canvases does not deactivate it.
void BuildExitPopup(UiBuilder& ui, engine::Engine& e, std::function<bool()> mainMenuShown) {
    auto* exit = e.CreateObject("ExitPopUpController")->AddComponent<ExitPopUp>();
    ExitPopUp::instance = exit;
    exit->mayOpen = std::move(mainMenuShown);
    engine::GameObject* canvas = nullptr;
    engine::GameObject* panel = nullptr;
    AddExitPopup(ui, canvas, panel, "PopUp_NoAd", {560.0f, 340.0f}, exit);
    exit->PopUp_NoAd = canvas;
    AddExitPopup(ui, canvas, panel, "PopUp_Ad_Landscape", {900.0f, 560.0f}, exit);
    exit->PopUp_Ad_Landscape = canvas;
    exit->ExitAdImg_L =
        ExitPicture(ui, panel, "ExitAdImg_L", exit, {{0.5f, 0.5f}, {0.0f, 20.0f}, {560.0f, 240.0f}});
    AddExitPopup(ui, canvas, panel, "PopUp_Ad_Portrait", {560.0f, 760.0f}, exit);
    exit->PopUp_Ad_Portrait = canvas;
    exit->ExitAdImg_P =
        ExitPicture(ui, panel, "ExitAdImg_P", exit, {{0.5f, 0.5f}, {0.0f, 40.0f}, {440.0f, 420.0f}});
    // Comes last, once both pictures and the three canvases have been handed over.
    exit->SetExitAdTexture();
}

// The behaviour has its own object here as well, apart from the canvas it shows and hides. The
// canvas sorts at 44, above the rating and sharing popups at 42 and below the exit confirmation at
// 60.
void BuildMenuAdPage(UiBuilder& ui, engine::Engine& e) {
    auto* ad = e.CreateObject("MenuAdPageController")->AddComponent<MenuAdPage>();
    MenuAdPage::instance = ad;
    engine::GameObject* canvas = ui.Canvas("MenuAdPage", kPromoSortOrder + 2, false);
    // Dims what lies behind the picture with black at 80 percent.
    canvas->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.8f};
    ad->Page = canvas;
    canvas->SetActive(false);
    engine::Button* picture = ui.Button(
        canvas, "MenuAdImg", {{0.5f, 0.5f}, {0.0f, 0.0f}, {1000.0f, 560.0f}}, "MenuAdImg",
        [self = engine::Ref<MenuAdPage>(ad)](const std::string&) {
            if (self) {
                self->MenuAdClick();
            }
        },
        "", "", kSlate);
    ad->MenuAdImg = picture->gameObject().GetComponent<engine::Image>();
    ad->CloseBtn = Btn<MenuAdPage>(ui, canvas, "CloseBtn", {{1.0f, 1.0f}, {-60.0f, -60.0f}, {64.0f, 64.0f}},
                                   "X", kSlate, ad, [](MenuAdPage& p) { p.Close(); });
}

// The tile's behaviour sits on the button itself, so the button has to exist before there is
// anything for its click to call. It is therefore made with an empty handler and gets the real one
// afterwards.
void BuildOtherGameTile(UiBuilder& ui, engine::GameObject* menu) {
    // At the upper left of the main menu, under the save notice's corner; shown with the page.
    engine::Button* b =
        ui.Button(menu, "OtherGameController", {{0.0f, 1.0f}, {130.0f, -200.0f}, {200.0f, 120.0f}},
                  "MGBtnClick", {}, "", "", kSlate);
    engine::GameObject* tile = &b->gameObject();
    // Held inactive while the image, click and badge are added, then activated at the end.
    tile->SetActive(false);
    auto* game = tile->AddComponent<OtherGameController>();
    game->OtherGameImage = tile->GetComponent<engine::Image>();
    // Removes the empty handler passed at creation, so that only the one added next is called.
    b->onClick.clear();
    b->onClick.push_back([self = engine::Ref<OtherGameController>(game)](const std::string&) {
        if (self) {
            self->MGBtnClick();
        }
    });
    // The badge pulses; the tile itself scales in at each showing.
    engine::GameObject* badge =
        ui.Panel(tile, "OtherGameBadge", {{1.0f, 1.0f}, {8.0f, 8.0f}, {56.0f, 28.0f}}, kGold, 8.0f);
    // The badge overlaps the tile's corner, and presses there should still reach the tile.
    badge->GetComponent<engine::Image>()->raycastTarget = false;
    ui.Label(badge, "OtherGameBadgeText", {{0.5f, 0.5f}, {0, 0}, {56.0f, 28.0f}}, "AD", 18.0f,
             {0.1f, 0.1f, 0.1f, 1.0f});
    badge->AddComponent<ButtonAnimationForAds>();
    tile->SetActive(true);
}

// Asks for the state in the hierarchy, so a tile that is itself active counts as hidden while its
// menu page is.
bool Shown(const engine::GameObject* o) {
    return o && o->activeInHierarchy();
}

// Points the shared promo hooks at the popups. Each page hook fetches the instance when called and
// does nothing if there is none, so the hooks can be set before the popups are built, and in a
// level, which builds no social buttons or advertising page.
void SetHooks() {
    promo::hooks.openRatePage = [] {
        if (RatePage* page = RatePage::instance.get()) {
            page->Open();
        }
    };
    promo::hooks.openSharePage = [] {
        if (SharePage* page = SharePage::instance.get()) {
            page->Open();
        }
    };
    promo::hooks.showSocialBtns = [] {
        if (SocialBtnsController* social = SocialBtnsController::instance.get()) {
            social->Open();
        }
    };
    promo::hooks.hideSocialBtns = [] {
        if (SocialBtnsController* social = SocialBtnsController::instance.get()) {
            social->Close();
        }
    };
    promo::hooks.nativeShareLink = &NativeShareHandler::NativeShareLink;
    promo::hooks.openMenuAdPage = [] {
        if (MenuAdPage* ad = MenuAdPage::instance.get()) {
            ad->Open();
        }
    };
}

} // namespace

namespace PromoPopups {

// Call it once the main menu page exists. `mainMenuShown` must hold a callable, as the exit guard
// calls it without testing it.
void BuildMenuPopups(UiBuilder& ui, engine::Engine& e, std::function<bool()> mainMenuShown) {
    SetHooks();
    BuildRatePage(ui);
    BuildSharePage(ui);
    // The social buttons and the game tile are children of this page, so without it both are left
    // out and the rest is still built.
    if (engine::GameObject* menu = e.Find("MainMenuPage")) {
        BuildSocialButtons(ui, menu);
        BuildOtherGameTile(ui, menu);
    }
    BuildMenuAdPage(ui, e);
    // The exit confirmation does not open over another popup of this menu.
    BuildExitPopup(ui, e, [shown = std::move(mainMenuShown)] {
        // Looked up each time the guard is asked, not when it is built; a missing page counts as
        // not shown.
        const RatePage* rate = RatePage::instance.get();
        const SharePage* share = SharePage::instance.get();
        const MenuAdPage* ad = MenuAdPage::instance.get();
        return shown() && !(rate && rate->IsShown()) && !(share && share->IsShown()) &&
               !(ad && ad->IsShown());
    });
    e.CreateObject("NotificationHandler")->AddComponent<NotificationHandler>();
}

// A level has no main menu, so it gets only the two popups that stand on their own canvases.
void BuildLevelPopups(UiBuilder& ui) {
    SetHooks();
    BuildRatePage(ui);
    BuildSharePage(ui);
}

// Writes the popups now showing, the shared clipboard content and the scheduled reminders into
// `j`, reading state without changing any of it.
void Report(nlohmann::json& j) {
    // Names are appended to a list already in the report; a missing or differently typed value is
    // replaced by an empty array first.
    nlohmann::json& popups = j["popups"];
    if (!popups.is_array()) {
        popups = nlohmann::json::array();
    }
    const auto add = [&popups](const char* name, bool shown) {
        if (shown) {
            popups.push_back(name);
        }
    };
    const RatePage* rate = RatePage::instance.get();
    add("RatePage", rate && rate->IsShown());
    const SharePage* share = SharePage::instance.get();
    add("SharePage", share && share->IsShown());
    const SocialBtnsController* social = SocialBtnsController::instance.get();
    add("SocialBtnsController", social && social->IsShown());
    const ExitPopUp* exit = ExitPopUp::instance.get();
    // The exit confirmation has three canvases, so its own flag is read instead of asking about a
    // single one.
    add("ExitPopUp", exit && exit->isNativeExitOpened);
    const MenuAdPage* ad = MenuAdPage::instance.get();
    add("MenuAdPage", ad && ad->IsShown());
    // With no current engine both the tile and the "shared" entry are skipped; with no clipboard
    // module only "shared" is.
    if (engine::Engine::hasCurrent()) {
        const auto* tile = engine::Engine::current().FindObjectOfType<OtherGameController>();
        add("OtherGameController", tile && Shown(&tile->gameObject()));
        if (auto* clipboard = engine::Engine::current().GetModule<engine::Clipboard>()) {
            j["shared"] = clipboard->shared();
        }
    }
    // Built afresh and assigned whole, so the entry is an empty array when nothing is scheduled
    // and a second report does not repeat reminders.
    nlohmann::json reminders = nlohmann::json::array();
    for (const auto& r : NotificationHandler::Scheduled()) {
        reminders.push_back({{"hours", r.hours}, {"text", r.text}});
    }
    j["reminders"] = reminders;
}

} // namespace PromoPopups
