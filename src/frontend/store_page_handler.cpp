/*
 * Builds the menu page that lists trains with their prices and unlock progress, and runs it while
 * it is shown. BuildStorePage creates the cards with provisional positions; Update then places
 * them for the window size, handles the keys and scrolls the focused card into view, in that
 * order. Ownership comes from GameManager::TRAINS and video counts from the stored preferences,
 * both read again when the page is enabled. A press waits out the menu delay before it acts: a
 * card hands its index to the train page through GlobalVariables, while BACK and HOME go through
 * UIHandler.
 */
#include "frontend/store_page_handler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/expect.h"
#include "engine/core/game_object.h"
#include "engine/core/instance_slot.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helpers.h"
#include "engine/ui/ui_layout.h"
#include "frontend/train_page_load.h"
#include "frontend/train_selection_handler.h"
#include "frontend/ui_handler.h"
#include "state/game_manager.h"
#include "state/global_variables.h"
#include "state/prefs.h"
#include "state/process_state.h"
#include "state/progress.h"
#include "ui_kit/text_util.h"
#include "ui_kit/ui_builder.h"

engine::Ref<StorePageHandler> StorePageHandler::_instance;
// Index of the decoration line the next Start shows. It is static, so it outlives the page and a
// newly built one carries on with the following line.
int StorePageHandler::Random = 0;

namespace {
const ProcessState::Group kStorePageHandlerState{"StorePageHandler",
                                                 ProcessState::StartValues(StorePageHandler::Random)};

// Shared by the builder and LayOut. The text lines inside are 248 wide, which is this width less
// 16 on both sides, so a change here needs the labels changed too.
constexpr glm::vec2 kStoreCard{280.0f, 140.0f};
constexpr float kStoreGap = 20.0f;
constexpr float kStoreListPad = 16.0f;
/// The title row and the decoration's line under it, each with its gap: the list starts below.
constexpr float kStoreListTop = 160.0f;
/// BACK and HOME along the bottom edge, with the gaps above and below them.
constexpr float kStoreBottomRow = 128.0f;
// Card names are this prefix plus the train's index, and the click and focus code recognise cards
// by it. A button for anything else must not start with it: atoi reads a name without digits after
// the prefix as 0, which would open the first train.
constexpr const char* kStoreCardPrefix = "StoreTrain";
} // namespace

StorePageHandler* StorePageHandler::Instance() {
    return engine::FindInstance(_instance);
}

std::string StorePageHandler::CardName(int index) {
    return kStoreCardPrefix + std::to_string(index);
}

// Ownership wins over the video count. For an unowned train that asks for 3 videos, 1 watched
// gives "2 videos to unlock" and 2 watched gives "1 video to unlock"; with none left to watch, or
// none asked for, the text is "Locked: buy to own".
std::string StorePageHandler::StatusOf(const StoreTrainOffer& offer, bool owned, int videosWatched) {
    if (owned) {
        return "Owned";
    }
    const int left = offer.videos - videosWatched;
    if (left > 0) {
        return std::to_string(left) + (left == 1 ? " video" : " videos") + " to unlock";
    }
    return "Locked: buy to own";
}

void StorePageHandler::Start() {
    ShowCoins();
    // Random is left one past the line shown last, so with three lines it reaches 3 and wraps to 0
    // here. Checking before use also covers a list shorter than the one the counter was advanced
    // for.
    if (Random >= static_cast<int>(AllAnims.size())) {
        Random = 0;
    }
    for (size_t i = 0; i < AllAnims.size(); ++i) {
        if (AllAnims[i]) {
            AllAnims[i]->SetActive(static_cast<int>(i) == Random);
        }
    }
    ++Random;
}

void StorePageHandler::OnEnable() {
    _instance = this;
    ShowCoins();
    ShowTrains();
}

void StorePageHandler::Update() {
    LayOut();
    // The focus starts on the first train still to be had, else on the first train.
    focus.primary = trainCards.empty() ? std::string("BTN_BACK") : CardName(0);
    // A train past the end of TRAINS counts as not owned, as in ShowTrains. With TRAINS holding
    // "1", "1", "0" the primary focus is StoreTrain2.
    for (size_t i = 0; i < trains.size(); ++i) {
        if (i >= GameManager::TRAINS.size() || GameManager::TRAINS[i] != "1") {
            focus.primary = CardName(static_cast<int>(i));
            break;
        }
    }
    focus.HandleKeys(gameObject().engine());
    KeepFocusInView();
}

void StorePageHandler::ShowCoins() {
    if (_totalCoins) {
        _totalCoins->text = std::to_string(progress::Balance());
    }
}

void StorePageHandler::ShowTrains() {
    for (size_t i = 0; i < trains.size() && i < trainStatus.size(); ++i) {
        const bool owned = i < GameManager::TRAINS.size() && GameManager::TRAINS[i] == "1";
        const int watched = prefs::GetInt(keys::WatchVideo(static_cast<int>(i)));
        SetText(trainStatus[i], StatusOf(trains[i], owned, watched));
        if (trainStatus[i]) {
            trainStatus[i]->color = owned ? glm::vec4(0.55f, 0.9f, 0.6f, 1.0f) : glm::vec4(1.0f);
        }
    }
}

// Called each frame, but works only when the window's shape differs from the last one laid out.
// The early return for an unready list comes before the shape is stored, so the layout is tried
// again next frame. The number of cards is not compared, so cards added after a layout stay
// unplaced until the window changes.
void StorePageHandler::LayOut() {
    auto* list = trainList ? trainList->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!list || !trainList->content) {
        return;
    }
    const engine::Rect screen = engine::UiScreen();
    const glm::vec2 shape{screen.width, screen.height};
    if (shape == laidOutShape_) {
        return;
    }
    laidOutShape_ = shape;
    const int count = static_cast<int>(trainCards.size());
    const float room = screen.width - 40.0f;
    // n columns take n cards and n - 1 gaps, so adding one gap to the room lets it be divided by
    // card plus gap. A screen 1280 wide has room 1240: (1240 - 32 + 20) / 300 is 4.09, so 4
    // columns. The 0.001 keeps an exact fit from being rounded down to one column fewer. The inner
    // max keeps the upper bound at 1 when there are no trains, which clamp and the division by
    // columns below both need.
    const int columns =
        std::clamp(static_cast<int>(std::floor(
                       (room - kStoreListPad * 2.0f + kStoreGap) / (kStoreCard.x + kStoreGap) + 0.001f)),
                   1, std::max(1, count));
    // Rounds up, so 7 cards in 4 columns make 2 rows, and no cards make 0.
    const int rows = (count + columns - 1) / columns;
    for (int k = 0; k < count; ++k) {
        if (auto* rect = trainCards[static_cast<size_t>(k)]
                             ? trainCards[static_cast<size_t>(k)]->GetComponent<engine::RectTransform>()
                             : nullptr) {
            // Offsets run from the content's top left corner, with y negative going down. In 4
            // columns, card 5 is in column 1 of row 1, at x = 16 + 300 = 316 and y = -16 - 160 =
            // -176.
            rect->SetFixed({0.0f, 1.0f},
                           {kStoreListPad + static_cast<float>(k % columns) * (kStoreCard.x + kStoreGap),
                            -kStoreListPad - static_cast<float>(k / columns) * (kStoreCard.y + kStoreGap)},
                           kStoreCard);
        }
    }
    const float contentHeight = kStoreListPad * 2.0f + static_cast<float>(rows) * kStoreCard.y +
                                static_cast<float>(std::max(0, rows - 1)) * kStoreGap;
    const float width = kStoreListPad * 2.0f + static_cast<float>(columns) * kStoreCard.x +
                        static_cast<float>(columns - 1) * kStoreGap;
    // As tall as the rows, at most what the window leaves between the title rows and the bottom row.
    const float height =
        std::max(0.0f, std::min(contentHeight, screen.height - kStoreListTop - kStoreBottomRow));
    list->SetFixed({0.5f, 1.0f}, {0.0f, -kStoreListTop}, {width, height});
    // The content keeps its full height even when the list is cut to the window, and the
    // difference is what can be scrolled. Three rows need 492, while a screen 720 high leaves 432,
    // so 60 is left to scroll. Clamping comes last because an offset valid for the old sizes may
    // lie beyond the new end.
    trainList->content->sizeDelta.y = contentHeight;
    trainList->ClampContent();
}

// Does nothing while the focus is on BACK or HOME. As it runs each frame, a focused card that gets
// scrolled out of sight is brought back.
void StorePageHandler::KeepFocusInView() {
    if (!trainList || focus.focused().rfind(kStoreCardPrefix, 0) != 0) {
        return;
    }
    const engine::GameObject* card = gameObject().engine().Find(focus.focused());
    if (!card) {
        return;
    }
    const engine::Rect view = engine::UiRectOf(trainList->gameObject());
    const engine::Rect r = engine::UiRectOf(*card);
    // Interface rects count y down the screen; the list moves its content by such a step.
    if (r.y < view.y) {
        // Overshoots by the list padding so the card does not stop flush with the edge. With the
        // view's top at 160 and the card's at 140 the step is 36, which puts the card's top at
        // 176; the branch below mirrors this with a negative step.
        trainList->ScrollBy({0.0f, view.y - r.y + kStoreListPad});
    } else if (r.y + r.height > view.y + view.height) {
        trainList->ScrollBy({0.0f, (view.y + view.height) - (r.y + r.height) - kStoreListPad});
    }
}

void StorePageHandler::OnClick(const std::string& _click) {
    // The action runs after a delay, so it holds its own copy of the name and a Ref that is tested
    // before use, in case the page has gone by then.
    StartRoutine(
        AfterMenuClick(MenuNavigationTime(), [self = engine::Ref<StorePageHandler>(this), click = _click] {
            if (self) {
                self->OnClickComplete(click);
            }
        }));
}

void StorePageHandler::OnClickComplete(const std::string& _click) {
    // Cards are handled before the page switcher is looked up, since opening the train page does
    // not need one.
    if (_click.rfind(kStoreCardPrefix, 0) == 0) {
        // A train's card opens the train page on that train; its back comes here again.
        const int index = std::atoi(_click.c_str() + std::char_traits<char>::length(kStoreCardPrefix));
        if (index >= 0 && index < static_cast<int>(trains.size())) {
            GlobalVariables::iTrainToShow = index;
            GlobalVariables::iTrainPageBackPage = menu::Store;
            // Both globals are set before the load starts. The delay is zero because OnClick has
            // already waited.
            StartRoutine(LoadTrainPageAfter(0.0f, gameObject().engine(), requestScene));
        }
        return;
    }
    UIHandler* pages = UIHandler::Instance();
    if (!engine::Expect(pages, "game", "the store page's scene has no page switcher (UIHandler)")) {
        return;
    }
    if (_click == "BTN_HOME") {
        pages->RequestToEnableObject(UIHandler::MainMenu);
    } else if (_click == "BTN_BACK") {
        // Returns to the page the switcher recorded as previous, since the store can be entered
        // from more than one page.
        pages->RequestToEnableObject(pages->previousPage);
    }
}

StorePageHandler* BuildStorePage(UiBuilder& ui, engine::GameObject* parent,
                                 std::vector<StoreTrainOffer> trains) {
    using namespace menu_colours;
    auto* page = parent->AddComponent<StorePageHandler>();
    // The offers are moved into the page, so the code below reads page->trains; the parameter no
    // longer holds them.
    page->trains = std::move(trains);
    engine::Ref<StorePageHandler> ref(page);
    auto onClick = [ref](const std::string& command) {
        if (ref) {
            ref->OnClick(command);
        }
    };

    BuildPageTitle(ui, parent, "STORE");
    page->_totalCoins = BuildCoinPanel(ui, parent, onClick);
    // The balance's "+" leads to this very page: here it has nothing to do.
    if (engine::Transform* plus = parent->transform().Find("PNL_COINS/TEX_COINS_PLUS")) {
        plus->gameObject().SetActive(false);
    }
    // One line in turn from one visit to the next, under the title row.
    const char* decorations[] = {"Steam specials every week", "Night expresses on the way",
                                 "Freight packs coming soon"};
    // All the lines share one position, so they would overlap until Start leaves a single one
    // active. The count must match the array above.
    for (int i = 0; i < 3; ++i) {
        engine::Text* line = ui.Label(parent, "StoreDeco" + std::to_string(i),
                                      {{0.5f, 1.0f}, {0, -104}, {640, 36}}, decorations[i], 24.0f, kDim);
        page->AllAnims.emplace_back(&line->gameObject());
    }

    engine::GameObject* list =
        ui.Panel(parent, "StoreTrainList", {{0.5f, 1.0f}, {0, -kStoreListTop}, {600, 300}}, kPanel, 16.0f);
    page->trainList = list->AddComponent<engine::ScrollView>();
    engine::GameObject* content = parent->engine().CreateObject("StoreTrainListContent", &list->transform());
    auto* contentRect = content->AddComponent<engine::RectTransform>();
    // Stretched across the list's width and hung from its top edge. With the pivot at the top, a
    // greater height extends the content downwards and leaves the first row in place.
    contentRect->anchorMin = {0.0f, 1.0f};
    contentRect->anchorMax = {1.0f, 1.0f};
    contentRect->pivot = {0.5f, 1.0f};
    contentRect->sizeDelta = {0.0f, 0.0f}; // as wide as the list; the layout sets its height
    page->trainList->content = contentRect;

    for (size_t k = 0; k < page->trains.size(); ++k) {
        const StoreTrainOffer& offer = page->trains[k];
        const std::string name = StorePageHandler::CardName(static_cast<int>(k));
        engine::Button* button =
            ui.Button(content, name, {{0.0f, 1.0f}, {0, 0}, kStoreCard}, name, onClick, "", "", kSlate);
        engine::GameObject* card = &button->gameObject();
        card->GetComponent<engine::Image>()->cornerRadius = 16.0f;
        // Top to bottom: the name, the kind of train, the price and what it takes to own it.
        ui.Label(card, name + "Name", {{0.0f, 1.0f}, {16, -8}, {248, 32}}, offer.name, 26.0f, kGold)
            ->alignment = engine::TextAnchor::MiddleLeft;
        ui.Label(card, name + "Type", {{0.0f, 1.0f}, {16, -42}, {248, 24}}, offer.type, 18.0f, kDim)
            ->alignment = engine::TextAnchor::MiddleLeft;
        // A price of 0 gets neither coin nor figure.
        if (offer.price > 0) {
            engine::GameObject* coin =
                ui.Panel(card, name + "Coin", {{0.0f, 1.0f}, {16, -71}, {24, 24}}, kGold);
            coin->GetComponent<engine::Image>()->sprite = "coin";
            // Lets a press on the coin reach the card's button underneath.
            coin->GetComponent<engine::Image>()->raycastTarget = false;
            ui.Label(card, name + "Price", {{0.0f, 1.0f}, {48, -70}, {120, 26}}, std::to_string(offer.price),
                     22.0f, kGold)
                ->alignment = engine::TextAnchor::MiddleLeft;
        }
        engine::Text* status = ui.Label(card, name + "Status", {{0.0f, 0.0f}, {16, 8}, {248, 28}}, "", 18.0f);
        status->alignment = engine::TextAnchor::MiddleLeft;
        // Cards and status lines are appended together in the order of trains, so one index means
        // the same train in all three lists and in the card's name.
        page->trainCards.emplace_back(card);
        page->trainStatus.emplace_back(status);
    }

    BuildBackButton(ui, parent, onClick);
    ui.Button(parent, "BTN_HOME", {{1.0f, 0.0f}, {-20, 20}, {200, 88}}, "BTN_HOME", onClick, "", "HOME",
              kSlate);

    // The focus order follows the cards as laid out, row by row, and ends with the bottom buttons.
    // These names must match the buttons' names, because KeepFocusInView finds the card by the
    // focused name.
    for (size_t k = 0; k < page->trains.size(); ++k) {
        page->focus.order.push_back(StorePageHandler::CardName(static_cast<int>(k)));
    }
    page->focus.order.push_back("BTN_BACK");
    page->focus.order.push_back("BTN_HOME");
    page->focus.ring = MakeFocusRing(parent->engine(), parent);
    return page;
}
