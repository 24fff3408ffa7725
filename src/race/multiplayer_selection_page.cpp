/*
 * Lets the player pick a paid race, and offers free coins for watching a reward video.
 * BuildRaceSelectionPage creates the cards and buttons, whose presses all go through OnClick and,
 * after a short wait, OnClickComplete. From there a fee goes to the game manager, free coins to
 * the ad manager, and page changes to the requestPage callback. The race table, the cards and the
 * fee buttons share one index order, which the balance display relies on to colour each button.
 * The balance is read again on start, on enable, after a paid fee and after a rewarded video.
 */
#include "race/multiplayer_selection_page.h"

#include <ctime>
#include <iomanip>
#include <iterator>
#include <sstream>

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/instance_slot.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend/sound_controller.h"
#include "race/race_content.h"
#include "state/game_manager.h"
#include "state/prefs.h"
#include "state/progress.h"
#include "ui_kit/text_util.h"
#include "ui_kit/ui_builder.h"

engine::Ref<MultiplayerSelectionPage> MultiplayerSelectionPage::_instance;

namespace {
/// A fee button the balance does not cover: the menu's slate at 40 %, the look of a control out
/// of reach.
constexpr float kOutOfReachAlpha = 0.4f;
} // namespace

MultiplayerSelectionPage* MultiplayerSelectionPage::Instance() {
    return engine::FindInstance(_instance);
}

// The table is built on the first call and kept for the life of the process, so the race content
// must be ready by then and later changes to it do not show here.
const std::vector<RaceOffer>& MultiplayerSelectionPage::Races() {
    // The buttons keep their first names and versions; fees and prizes are the race content's.
    static const std::vector<RaceOffer> races = [] {
        static constexpr const char* kButtons[] = {"BTN_500", "BTN_750", "BTN_1000"};
        static constexpr int kFirstVersion = 201;
        const std::vector<RaceTerms>& terms = RaceContent::Get().races;
        std::vector<RaceOffer> offers;
        // Stops at the shorter of the two lists, so a fourth race in the content gets no offer.
        // The index also picks the version: the first race gets 201, the third 203.
        for (size_t i = 0; i < terms.size() && i < std::size(kButtons); ++i) {
            offers.push_back(
                {kButtons[i], terms[i].fee, kFirstVersion + static_cast<int>(i), terms[i].prize});
        }
        return offers;
    }();
    return races;
}

const std::vector<std::string>& MultiplayerSelectionPage::FocusOrder() {
    static const std::vector<std::string> order{"TEX_COINS_PLUS", "BTN_500",  "BTN_750",  "BTN_1000",
                                                "freecash",       "BTN_BACK", "BTN_STORE"};
    return order;
}

void MultiplayerSelectionPage::ListenToGameManager() {
    // Once a process; the page is looked up at each notice, so one opened later is found too.
    static const bool subscribed = [] {
        GameManager::listeners.entryFeePaid.push_back([] {
            if (auto* page = Instance()) {
                page->TotalCoinInfo();
            }
        });
        return true;
    }();
    (void)subscribed;
}

void MultiplayerSelectionPage::Awake() {
    _instance = this;
    focus.order = FocusOrder();
    focus.primary = "BTN_500";
}

void MultiplayerSelectionPage::Start() {
    TotalCoinInfo();
}

// Runs each time the page is enabled, so coins spent or earned elsewhere show up and the free
// coins' waiting time is judged afresh.
void MultiplayerSelectionPage::OnEnable() {
    TotalCoinInfo();
    SetFreeCashProperties();
}

void MultiplayerSelectionPage::Update() {
    // The same 380 units the builder puts between card centres.
    SpreadCardRow(cards, 380.0f);
    focus.HandleKeys(gameObject().engine());
}

void MultiplayerSelectionPage::OnClick(const std::string& _click) {
    // The command is captured by copy because the action runs after the wait, when the caller's
    // string may no longer exist.
    StartRoutine(AfterMenuClick(navigationTime, [this, _click] { OnClickComplete(_click); }));
}

void MultiplayerSelectionPage::OnClickComplete(const std::string& _click) {
    // Fee buttons are recognised through the table, so their names need no branches of their own.
    // The balance is not checked here; the request is made either way.
    for (const RaceOffer& race : Races()) {
        if (_click == race.button) {
            // The game manager pays, records the race and loads the train page, or says why not.
            GameManager::RequestTopayEntryFee(race.entryFee, race.mpVersion, race.RaceIndex());
            return;
        }
    }
    if (_click == "freecash") {
        GetFreeCash();
    } else if (_click == "BTN_STORE" || _click == "TEX_COINS_PLUS") {
        // Without a callback the press does nothing.
        if (requestPage) {
            requestPage(menu::Store);
        }
    } else if (_click == "BTN_BACK") {
        if (requestPage) {
            requestPage(menu::ModeSelection);
        }
    }
}

void MultiplayerSelectionPage::TotalCoinInfo() {
    const int balance = progress::Balance();
    SetText(_totalCoins, std::to_string(balance));
    // A fee the balance does not cover is shown out of reach; a press still says why.
    for (size_t i = 0; i < feeButtons.size() && i < Races().size(); ++i) {
        auto* image = feeButtons[i] ? feeButtons[i]->gameObject().GetComponent<engine::Image>() : nullptr;
        if (image) {
            // A balance equal to the fee is enough: with a fee of 500, a balance of 500 gives
            // green and 499 gives the faded slate.
            const bool covered = balance >= Races()[i].entryFee;
            image->color =
                covered ? menu_colours::kGreen : glm::vec4(glm::vec3(menu_colours::kSlate), kOutOfReachAlpha);
        }
    }
}

void MultiplayerSelectionPage::GetFreeCash() {
    // The page may be gone by the time the video closes; the callback then does nothing.
    AdManager::ShowRewardVideoWithCallback(
        [page = engine::Ref<MultiplayerSelectionPage>(this)](bool rewarded) {
            if (page) {
                page->OnVideoClosed(rewarded);
            }
        });
}

void MultiplayerSelectionPage::OnVideoClosed(bool rewarded) {
    if (!rewarded) {
        return;
    }
    // Nothing records the claim, so the button can be used again at once.
    progress::AddCoins(kFreeCoins);
    // Comes after the coins are added, so the new balance is shown and a fee it now covers turns
    // green.
    TotalCoinInfo();
    Invoke(
        "FreeCashToast", [] { AdManager::ShowToast(kFreeCoinsToast); }, 0.5f);
}

// Reads a date and a time parted by a space or a T, such as "2024-03-05 14:30:00", as local time.
// Text after the seconds is left unread. An empty result means the string could not be used, which
// the caller treats differently from a valid time.
std::optional<std::time_t> MultiplayerSelectionPage::ParseTime(const std::string& text) {
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, "%Y-%m-%d");
    if (in.fail()) {
        return std::nullopt;
    }
    // A date with nothing after it yields the end-of-file value here, which matches neither
    // separator, so it is rejected.
    const int sep = in.get();
    if (sep != ' ' && sep != 'T') {
        return std::nullopt;
    }
    in >> std::get_time(&tm, "%H:%M:%S");
    if (in.fail()) {
        return std::nullopt;
    }
    // A negative value makes mktime work out whether daylight saving applied on that date. The
    // zero left by the initialiser would declare that it did not, which can move a summer time by
    // an hour.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return t;
}

void MultiplayerSelectionPage::SetFreeCashProperties() {
    // Only the presence of the key picks the label; its value is not read.
    SetText(FreeCashText, prefs::HasKey(keys::IsGameInstalling) ? kClaimLabel : kFreeCashLabel);
    if (!FreeCashText) {
        return;
    }
    // Stays true when no time is stored, so a player without one sees the button.
    bool shown = true;
    if (prefs::HasKey(keys::FreeCashAddedTime)) {
        const std::string stored = prefs::Get(keys::FreeCashAddedTime);
        if (const auto added = ParseTime(stored)) {
            // A clock handed in through now takes the place of the system's.
            const std::time_t t = now ? now() : std::time(nullptr);
            // The limit is 86400 seconds and is inclusive: after 86399 the button is still hidden,
            // after 86400 it is back.
            shown = std::difftime(t, *added) >= 24.0 * 60.0 * 60.0;
        } else {
            // A time that does not read cannot hold the reward back.
            engine::Log("game")->warn("FreeCashAddedTime '{}' does not read as a time; free coins shown",
                                      stored);
        }
    }
    // The text's parent is switched rather than the text, so the button goes away with its label.
    if (engine::Transform* button = FreeCashText->transform().parent()) {
        button->gameObject().SetActive(shown);
    }
}

MultiplayerSelectionPage* BuildRaceSelectionPage(UiBuilder& ui, engine::GameObject* parent) {
    using namespace menu_colours;
    auto* page = parent->AddComponent<MultiplayerSelectionPage>();
    engine::Ref<MultiplayerSelectionPage> ref(page);
    // The buttons hold this callback, so it goes through a Ref and a press does nothing once the
    // page is gone.
    auto onClick = [ref](const std::string& command) {
        if (ref) {
            ref->OnClick(command);
        }
    };

    BuildPageTitle(ui, parent, "CHOOSE A RACE");
    page->_totalCoins = BuildCoinPanel(ui, parent, onClick);

    // One card per race: the prize it pays on a win, and the fee on its button.
    const char* names[] = {"SHORT RUN", "CROSS COUNTRY", "GRAND EXPRESS"};
    // Races() holds at most three entries, which keeps the index within names.
    for (size_t i = 0; i < MultiplayerSelectionPage::Races().size(); ++i) {
        const RaceOffer& race = MultiplayerSelectionPage::Races()[i];
        // Gives centres at -380, 0 and 380, a row centred on the page.
        const float x = -380.0f + 380.0f * static_cast<float>(i);
        // Serves as the button's object name and its command, so OnClickComplete finds the race by
        // comparing with the same string.
        const std::string id = race.button;
        engine::GameObject* card =
            ui.Panel(parent, "PNL_" + id, {{0.5f, 0.5f}, {x, 20}, {340, 330}}, kPanel, 16.0f);
        page->cards.emplace_back(card);
        engine::Text* name = ui.Label(card, "TEX_" + id + "_NAME", {{0.5f, 1.0f}, {0, -40}, {320, 40}},
                                      names[i], 36.0f, kGold);
        engine::Text* prize = ui.Label(card, "TEX_" + id + "_PRIZE", {{0.5f, 1.0f}, {0, -100}, {320, 30}},
                                       "Prize " + std::to_string(race.prize), 24.0f);
        page->prizeTexts.emplace_back(prize);
        engine::Text* fee = ui.Label(card, "TEX_" + id + "_FEE", {{0.5f, 1.0f}, {0, -166}, {320, 26}},
                                     "Entry fee", 18.0f, kDim);
        // Taller than wide, the cards stack under the title as wide, shorter rows.
        const float top = -100.0f - 270.0f * static_cast<float>(i);
        UiBuilder::Portrait(card, {{0.5f, 1.0f}, {0, top}, {680, 250}});
        UiBuilder::Portrait(&name->gameObject(), {{0.5f, 1.0f}, {0, -16}, {320, 40}});
        UiBuilder::Portrait(&prize->gameObject(), {{0.5f, 1.0f}, {0, -62}, {320, 30}});
        UiBuilder::Portrait(&fee->gameObject(), {{0.5f, 1.0f}, {0, -100}, {320, 26}});
        engine::Button* pay = ui.Button(card, id, {{0.5f, 0.0f}, {0, 40}, {292, 88}}, id, onClick, "",
                                        std::to_string(race.entryFee), kGreen);
        UiBuilder::Portrait(&pay->gameObject(), {{0.5f, 0.0f}, {0, 24}, {292, 88}});
        // Added in race order, because TotalCoinInfo matches button i with race i.
        page->feeButtons.emplace_back(pay);
        engine::GameObject* coin =
            ui.Panel(&pay->gameObject(), id + "Coin", {{0.0f, 0.5f}, {28, 0}, {40, 40}}, kGold);
        coin->GetComponent<engine::Image>()->sprite = "coin";
        // The coin lies on the button and must not catch presses meant for it.
        coin->GetComponent<engine::Image>()->raycastTarget = false;
    }

    engine::Button* free = ui.Button(parent, "freecash", {{0.5f, 0.0f}, {0, 20}, {360, 88}}, "freecash",
                                     onClick, "", MultiplayerSelectionPage::kFreeCashLabel, kSlate);
    // In a narrow window it rises above BACK and STORE, which would otherwise meet it.
    UiBuilder::Portrait(&free->gameObject(), {{0.5f, 0.0f}, {0, 128}, {360, 88}});
    // Kept so that SetFreeCashProperties can change the label and reach the button through it.
    page->FreeCashText = free->gameObject().GetComponentInChildren<engine::Text>(true);

    BuildBackButton(ui, parent, onClick);
    ui.Button(parent, "BTN_STORE", {{1.0f, 0.0f}, {-20, 20}, {200, 88}}, "BTN_STORE", onClick, "", "STORE",
              kSlate);
    page->focus.ring = MakeFocusRing(parent->engine(), parent);
    return page;
}
