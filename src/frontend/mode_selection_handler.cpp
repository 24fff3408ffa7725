#include "frontend/mode_selection_handler.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/instance_slot.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "frontend/sound_controller.h"
#include "frontend/train_page_load.h"
#include "state/global_variables.h"
#include "state/prefs.h"
#include "state/progress.h"
#include "ui_kit/ui_builder.h"

engine::Ref<ModeSelectionHandler> ModeSelectionHandler::_instance;

namespace {
/// The mode cards' middles apart where the window is wide enough.
constexpr float kCardStep = 380.0f;
} // namespace

ModeSelectionHandler* ModeSelectionHandler::Instance() {
    return engine::FindInstance(_instance);
}

const std::vector<std::string>& ModeSelectionHandler::FocusOrder() {
    // These names must match the ones the buttons are built with. The list follows the screen: the
    // coin button, the three cards, the continue button, then the bottom row.
    static const std::vector<std::string> order{"TEX_COINS_PLUS",  "BTN_Levels",      "BTN_ENDLESS",
                                                "BTN_MULTIPLAYER", "BTN_LevelsStart", "BTN_BACK",
                                                "BTN_GIFT",        "BTN_STORE"};
    return order;
}

void ModeSelectionHandler::Awake() {
    _instance = this;
    focus.order = FocusOrder();
    focus.primary = "BTN_Levels";
}

void ModeSelectionHandler::OnEnable() {
    TotalCoinInfo();
}

void ModeSelectionHandler::Update() {
    const float step = SpreadCardRow(cards, kCardStep);
    if (auto* rect = continueButton ? continueButton->GetComponent<engine::RectTransform>() : nullptr) {
        rect->anchoredPosition.x = -step;
    }
    focus.HandleKeys(gameObject().engine());
}

void ModeSelectionHandler::OnClick(const std::string& _click) {
    StartRoutine(AfterMenuClick(navigationTime, [this, _click] { OnClickComplete(_click); }));
}

void ModeSelectionHandler::OnClickComplete(const std::string& _click) {
    if (_click == "BTN_Levels") {
        GlobalVariables::loadScene = "Game_levels";
        GlobalVariables::isMultiPlayerMode = false;
        SetLevelMode(true);
        Show(menu::LevelSelection);
    } else if (_click == "BTN_LevelsStart") {
        GlobalVariables::loadScene = "Game_levels";
        GlobalVariables::isMultiPlayerMode = false;
        SetLevelMode(true);
        RequestToLoadNextScene(kSceneDelay);
    } else if (_click == "BTN_ENDLESS") {
        GlobalVariables::loadScene = "FreeMode-Unlimited";
        SetLevelMode(false);
        GlobalVariables::isMultiPlayerMode = false;
        RequestToLoadNextScene(kSceneDelay);
    } else if (_click == "BTN_MULTIPLAYER") {
        // Race mode stays on if the player backs out of the race page; the other modes switch it off.
        GlobalVariables::loadScene = "MultiPlayerMode";
        GlobalVariables::isMultiPlayerMode = true;
        SetLevelMode(false);
        Show(menu::RaceSelection);
    } else if (_click == "BTN_GIFT") {
        Show(menu::Gift);
    } else if (_click == "BTN_STORE" || _click == "TEX_COINS_PLUS") {
        Show(menu::Store);
    } else if (_click == "BTN_BACK") {
        Show(menu::MainMenu);
    }
}

void ModeSelectionHandler::TotalCoinInfo() {
    if (_totalCoins) {
        _totalCoins->text = std::to_string(progress::Balance());
    }
}

void ModeSelectionHandler::RequestToLoadNextScene(float lTime) {
    StartRoutine(LoadTrainPageAfter(lTime, gameObject().engine(), requestScene));
}

void ModeSelectionHandler::SetLevelMode(bool on) {
    if (setLevelMode) {
        setLevelMode(on);
    }
}

void ModeSelectionHandler::Show(menu::Page page) {
    if (requestPage) {
        requestPage(page);
    }
}

namespace {
/// The stacked cards of a window taller than wide: the first one's top under the title row, each
/// `kPortraitCard` tall with 20 between them.
constexpr float kPortraitTop = -100.0f;
constexpr float kPortraitCard = 250.0f;
constexpr float kPortraitStep = kPortraitCard + 20.0f;
} // namespace

ModeSelectionHandler* BuildModeSelectionPage(UiBuilder& ui, engine::GameObject* parent) {
    using namespace menu_colours;
    // The handler goes on first so that every button can be bound to it as it is made.
    auto* page = parent->AddComponent<ModeSelectionHandler>();
    engine::Ref<ModeSelectionHandler> ref(page);
    auto onClick = [ref](const std::string& command) {
        if (ref) {
            ref->OnClick(command);
        }
    };

    BuildPageTitle(ui, parent, "SELECT MODE");
    page->_totalCoins = BuildCoinPanel(ui, parent, onClick);

    // Three cards side by side, each a panel with its one big button and a line on what it is.
    struct Card {
        const char* button;
        const char* caption;
        const char* line1;
        const char* line2;
        glm::vec4 colour;
    };
    const Card cards[] = {
        {"BTN_Levels", "CAMPAIGN", "Ten levels of stops,", "signals and stars", kGreen},
        {"BTN_ENDLESS", "ENDLESS", "Drive on with no end,", "with a section timer", kGreen},
        {"BTN_MULTIPLAYER", "RACE", "Pay an entry fee,", "beat a rival train", kGreen},
    };
    const float x0 = -kCardStep;
    for (int i = 0; i < 3; ++i) {
        const Card& c = cards[i];
        const float x = x0 + kCardStep * static_cast<float>(i);
        engine::GameObject* card = ui.Panel(parent, std::string("PNL_") + c.button,
                                            {{0.5f, 0.5f}, {x, 30}, {340, 330}}, kPanel, 16.0f);
        page->cards.emplace_back(card);
        engine::Text* line1 = ui.Label(card, std::string("TEX_") + c.button + "_1",
                                       {{0.5f, 1.0f}, {0, -80}, {320, 30}}, c.line1, 22.0f);
        engine::Text* line2 = ui.Label(card, std::string("TEX_") + c.button + "_2",
                                       {{0.5f, 1.0f}, {0, -114}, {320, 30}}, c.line2, 22.0f);
        // Taller than wide, the cards stack under the title as wide, shorter rows.
        UiBuilder::Portrait(
            card,
            {{0.5f, 1.0f}, {0, kPortraitTop - kPortraitStep * static_cast<float>(i)}, {680, kPortraitCard}});
        UiBuilder::Portrait(&line1->gameObject(), {{0.5f, 1.0f}, {0, -24}, {320, 30}});
        UiBuilder::Portrait(&line2->gameObject(), {{0.5f, 1.0f}, {0, -58}, {320, 30}});
        ui.Button(card, c.button, {{0.5f, 0.0f}, {0, 40}, {292, 88}}, c.button, onClick, "", c.caption,
                  c.colour);
    }
    // Straight on with the level last chosen, under the campaign card and clear of BACK even in
    // a wide window, which shows less height.
    engine::Button* start = ui.Button(parent, "BTN_LevelsStart", {{0.5f, 0.5f}, {x0, -190}, {260, 64}},
                                      "BTN_LevelsStart", onClick, "", "CONTINUE LEVEL", kSlate);
    page->continueButton = &start->gameObject();
    UiBuilder::Portrait(&start->gameObject(),
                        {{0.5f, 1.0f}, {0, kPortraitTop - 3.0f * kPortraitStep}, {260, 64}});

    BuildBackButton(ui, parent, onClick);
    ui.Button(parent, "BTN_GIFT", {{1.0f, 0.0f}, {-240, 20}, {200, 88}}, "BTN_GIFT", onClick, "", "GIFT",
              kSlate);
    ui.Button(parent, "BTN_STORE", {{1.0f, 0.0f}, {-20, 20}, {200, 88}}, "BTN_STORE", onClick, "", "STORE",
              kSlate);
    page->focus.ring = MakeFocusRing(parent->engine(), parent);
    return page;
}
