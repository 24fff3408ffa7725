#include "app/menu_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_state.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_module.h"
#include "frontend/levelselection_new.h"
#include "frontend/mode_selection_handler.h"
#include "frontend/store_page_handler.h"
#include "frontend/train_selection_handler.h"
#include "race/multiplayer_selection_page.h"
#include "rewards/reward_popups.h"
#include "run/game_play_manager.h"
#include "scenes/consent_dialog.h"

namespace app {

namespace {

// Both halves of a tap carry this one finger number, which is apart from 51 to 56, the numbers the
// in-level key controls use.
constexpr int kFocusFinger = 60;
// Measured for an interface 1280 units wide; PlaceRing scales it to the actual width.
constexpr float kRingWidth = 4.0f;

/// Whether every canvas above `object` is switched on (an object under none is not interface).
bool UnderShownCanvas(const engine::GameObject& object, int* sortOrder = nullptr) {
    // Stays false when the walk to the root meets no canvas, so such an object counts as not
    // shown.
    bool canvas = false;
    for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
        if (const auto* c = t->gameObject().GetComponent<engine::Canvas>()) {
            if (!c->enabled()) {
                return false;
            }
            // Only the nearest canvas gives the sort order; canvases further up can still hide the
            // object but do not change it.
            if (!canvas && sortOrder) {
                *sortOrder = c->sortOrder;
            }
            canvas = true;
        }
    }
    return canvas;
}

// The component a touch on this object should land on, a button before a slider, or null when it
// has neither.
engine::Component* ControlOf(engine::GameObject& object) {
    if (auto* button = object.GetComponent<engine::Button>()) {
        return button;
    }
    return object.GetComponent<engine::Slider>();
}

// Asks the interface what lies at the object's centre and compares it with the object's own
// control, so a popup drawn over a button makes this false. An object without a control, or an
// engine without the interface module, passes, as there is nothing to compare.
bool Reached(engine::Engine& e, engine::GameObject& o) {
    engine::Component* control = ControlOf(o);
    auto* ui = e.GetModule<engine::UiModule>();
    return !control || !ui || ui->UiElementAt(engine::UiRectOf(o).Center()) == control;
}

/// The canvas nearest above `object`, or nullptr.
const engine::Canvas* OwnCanvas(const engine::GameObject& object) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
        if (const auto* c = t->gameObject().GetComponent<engine::Canvas>()) {
            return c;
        }
    }
    return nullptr;
}

/// Puts `buttons` in reading order: column by column from the left, each from the top. Buttons
/// stand in one column when one's centre lies within the other's width, so a row of buttons
/// reads left to right and the menu's two columns read down one, then down the other.
void ReadingOrder(std::vector<engine::Button*>& buttons) {
    struct Place {
        engine::Button* button;
        engine::Rect rect;
        std::size_t column;
    };
    std::vector<Place> places;
    for (engine::Button* b : buttons) {
        places.push_back({b, engine::UiRectOf(b->gameObject()), places.size()});
    }
    const auto within = [](const engine::Rect& r, float x) {
        return x >= r.x && x <= r.x + r.width;
    };
    // Joins columns until no two buttons of different columns share one.
    for (bool joined = true; joined;) {
        joined = false;
        for (Place& a : places) {
            for (Place& b : places) {
                if (a.column != b.column &&
                    (within(a.rect, b.rect.Center().x) || within(b.rect, a.rect.Center().x))) {
                    const std::size_t from = std::max(a.column, b.column);
                    const std::size_t to = std::min(a.column, b.column);
                    for (Place& p : places) {
                        p.column = p.column == from ? to : p.column;
                    }
                    joined = true;
                }
            }
        }
    }
    std::vector<float> left(places.size(), std::numeric_limits<float>::max());
    for (const Place& p : places) {
        left[p.column] = std::min(left[p.column], p.rect.x);
    }
    std::stable_sort(places.begin(), places.end(), [&left](const Place& a, const Place& b) {
        if (a.column != b.column) {
            return left[a.column] < left[b.column];
        }
        // Interface rects count y down the screen.
        if (std::abs(a.rect.Center().y - b.rect.Center().y) > 10.0f) {
            return a.rect.Center().y < b.rect.Center().y;
        }
        return a.rect.Center().x < b.rect.Center().x;
    });
    for (std::size_t i = 0; i < places.size(); ++i) {
        buttons[i] = places[i].button;
    }
}

/// The buttons a finger could tap now, in reading order; only those of `within` when a popup is
/// up, since the screen behind it waits for the popup to close.
std::vector<engine::Button*> Focusable(engine::Engine& e, const engine::Canvas* within = nullptr) {
    std::vector<engine::Button*> out;
    for (engine::Button* b : e.FindObjectsOfType<engine::Button>()) {
        if (b->enabled() && b->interactable && UnderShownCanvas(b->gameObject()) &&
            (!within || OwnCanvas(b->gameObject()) == within) && Reached(e, b->gameObject())) {
            out.push_back(b);
        }
    }
    ReadingOrder(out);
    return out;
}

/// The top-most popup a level shows (its own or a reward popup over its result), or nullptr
/// while the level is being driven.
const engine::Canvas* TopPopup(const GamePlayManager& gpm) {
    const engine::Canvas* top = nullptr;
    std::vector<engine::Canvas*> shown = gpm.ShownPopupCanvases();
    for (engine::Canvas* canvas : RewardPopups::ShownCanvases()) {
        shown.push_back(canvas);
    }
    for (const engine::Canvas* canvas : shown) {
        if (!top || canvas->sortOrder > top->sortOrder) {
            top = canvas;
        }
    }
    return top;
}

/// The green "go on" button of the screen, else the first one.
engine::Button* Primary(const std::vector<engine::Button*>& buttons) {
    // The top-most green one (then the left-most), wherever the reading order puts it.
    engine::Button* primary = nullptr;
    glm::vec2 at{};
    for (engine::Button* b : buttons) {
        const auto* image = b->gameObject().GetComponent<engine::Image>();
        const glm::vec4 c = image ? image->color : glm::vec4(0.0f);
        if (c.g <= c.r + 0.2f || c.g <= c.b + 0.2f) {
            continue;
        }
        const glm::vec2 centre = engine::UiRectOf(b->gameObject()).Center();
        const bool higher =
            !primary || centre.y < at.y - 10.0f || (std::abs(centre.y - at.y) <= 10.0f && centre.x < at.x);
        if (higher) {
            primary = b;
            at = centre;
        }
    }
    return primary ? primary : buttons.empty() ? nullptr : buttons.front();
}

// Queues press and release together through the input module, so a key takes the same path as a
// finger. Without that module nothing happens.
void Tap(engine::Engine& e, const engine::GameObject& object) {
    if (auto* input = e.GetModule<engine::Input>()) {
        const glm::vec2 p = engine::UiRectOf(object).Center();
        input->QueueTouch(kFocusFinger, engine::TouchPhase::Began, p);
        input->QueueTouch(kFocusFinger, engine::TouchPhase::Ended, p);
    }
}

} // namespace

// Goes through all active objects once, keeping the best reachable match and, apart from it, the
// first match that failed a test. The latter is returned only when nothing is reachable, with
// `reachable` false, so a caller can tell "there but blocked" from null, "no such element".
engine::GameObject* ShownElement(engine::Engine& e, const std::string& key, bool& reachable) {
    engine::GameObject* fallback = nullptr;
    engine::GameObject* best = nullptr;
    int bestOrder = 0;
    for (engine::GameObject* o : e.AllObjects()) {
        if (o->isDestroyed() || !o->activeInHierarchy()) {
            continue;
        }
        auto* button = o->GetComponent<engine::Button>();
        if (o->name != key && !(button && button->command == key)) {
            continue;
        }
        int order = 0;
        // The canvas test comes first because it also fills in `order`, which the comparison below
        // needs.
        if (!UnderShownCanvas(*o, &order) || (button && (!button->enabled() || !button->interactable)) ||
            !Reached(e, *o)) {
            fallback = fallback ? fallback : o;
            continue;
        }
        // Among equals, the one drawn later is on top.
        if (!best || order >= bestOrder) {
            best = o;
            bestOrder = order;
        }
    }
    reachable = best != nullptr;
    return best ? best : fallback;
}

bool DrawnOnScreen(const engine::GameObject& object) {
    constexpr float kSeen = 0.05f; // alpha below which nothing is seen
    const engine::Rect seen = engine::UiRectOf(object).Intersect(engine::UiScreen());
    if (seen.width < 1.0f || seen.height < 1.0f) {
        return false;
    }
    if (const auto* text = object.GetComponent<engine::Text>()) {
        const bool blank = text->text.find_first_not_of(" \t\n") == std::string::npos;
        if (blank || text->color.a < kSeen) {
            return false;
        }
    }
    if (const auto* image = object.GetComponent<engine::Image>(); image && image->color.a < kSeen) {
        return false;
    }
    return true;
}

// Builds the ring once as four thin images, since an outline is simply four bars; afterwards
// PlaceRing only moves them.
void MenuFocus::Start() {
    engine::Engine& e = gameObject().engine();
    // A canvas of its own above every other, kept across scene loads like this behaviour.
    engine::GameObject* canvas = e.CreateObject("FocusRingCanvas");
    canvas->AddComponent<engine::RectTransform>()->SetStretch();
    canvas->AddComponent<engine::Canvas>()->sortOrder = 1000;
    e.DontDestroyOnLoad(canvas);
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* bar = e.CreateObject("FocusRingBar", &canvas->transform());
        bar->AddComponent<engine::RectTransform>();
        auto* image = bar->AddComponent<engine::Image>();
        image->color = {0.97f, 0.78f, 0.25f, 1.0f};
        image->raycastTarget = false; // the ring never takes a touch from what it surrounds
        bars_[i] = bar;
    }
    ring_ = canvas;
    // Hidden until an update has found a button to surround.
    canvas->SetActive(false);
}

// Surrounds `target` with the four bars, or hides the ring when it is null.
void MenuFocus::PlaceRing(engine::GameObject* target) {
    if (!ring_) {
        return;
    }
    ring_->SetActive(target != nullptr);
    if (!target) {
        return;
    }
    // Placed by anchors as fractions of the ring's canvas, so the outline follows any window
    // size; interface rects count y down, anchors up.
    const engine::Rect screen = engine::UiRectOf(*ring_);
    // The sizes are divisors below, so an empty canvas leaves the bars where they were.
    if (screen.width <= 0.0f || screen.height <= 0.0f) {
        return;
    }
    const engine::Rect r = engine::UiRectOf(*target);
    // On a canvas 2560 wide the bars are 8 units thick, on one 640 wide they are 2.
    const glm::vec2 w = glm::vec2(kRingWidth) * (screen.width / 1280.0f);
    // Grown outward by the bar width, so the bars lie around the target and not over it.
    const glm::vec2 lo = r.Min() - w;
    const glm::vec2 hi = r.Max() + w;
    // Each entry is left, top, right, bottom, for the top, bottom, left and right bar in turn.
    const glm::vec4 bars[4] = {{lo.x, lo.y, hi.x, lo.y + w.y},
                               {lo.x, hi.y - w.y, hi.x, hi.y},
                               {lo.x, lo.y, lo.x + w.x, hi.y},
                               {hi.x - w.x, lo.y, hi.x, hi.y}};
    for (int i = 0; i < 4; ++i) {
        if (auto* rect = bars_[i] ? bars_[i]->GetComponent<engine::RectTransform>() : nullptr) {
            const glm::vec4& b = bars[i];
            // Flipping y swaps the edges: the bar's bottom (b.w) gives the lower anchor and its
            // top (b.y) the upper. With a height of 720, a bar from 100 to 104 spans anchors of
            // about 0.856 to 0.861.
            rect->SetStretch({(b.x - screen.x) / screen.width, 1.0f - (b.w - screen.y) / screen.height},
                             {(b.z - screen.x) / screen.width, 1.0f - (b.y - screen.y) / screen.height});
        }
    }
}

void MenuFocus::Update() {
    engine::Engine& e = gameObject().engine();
    // A level has its own controls, and the train page and the mode, race, level and store pages move
    // their own focus rings.
    const auto shown = [](const engine::Behaviour* page) {
        return page && page->isActiveAndEnabled();
    };
    // In a level the keys drive the train; only a popup, which stops the drive, takes the focus.
    // The consent question stands over every screen and every ad, so it takes the focus first.
    const GamePlayManager* level = GamePlayManager::Instance();
    const engine::Canvas* consent = ShownConsentDialog();
    const engine::Canvas* popup = consent ? consent : (level ? TopPopup(*level) : nullptr);
    if (!consent && ((level && !popup) || TrainSelectionHandler::Instance() ||
                     shown(ModeSelectionHandler::Instance()) || shown(MultiplayerSelectionPage::Instance()) ||
                     shown(LevelSelectionPage::Instance()) || shown(StorePageHandler::Instance()))) {
        focused_ = nullptr;
        PlaceRing(nullptr);
        return;
    }
    using engine::InputState;
    const std::vector<engine::Button*> buttons = Focusable(e, popup);
    auto at = std::find(buttons.begin(), buttons.end(), focused_.get());
    if (at == buttons.end()) {
        focused_ = Primary(buttons);
        at = std::find(buttons.begin(), buttons.end(), focused_.get());
    }
    if (!buttons.empty() && at != buttons.end()) {
        const bool shift = InputState::GetKey("left shift") || InputState::GetKey("right shift");
        const auto index = static_cast<long>(at - buttons.begin());
        const auto count = static_cast<long>(buttons.size());
        if (InputState::GetKeyDown("tab")) {
            focused_ = buttons[static_cast<size_t>((index + (shift ? count - 1 : 1)) % count)];
        }
        // Arrows and the d-pad go to the nearest button that way, favouring the straight line.
        const struct {
            const char* key;
            glm::vec2 way; // interface rects count y down the screen
        } kArrows[] = {{"up", {0, -1}}, {"down", {0, 1}}, {"left", {-1, 0}}, {"right", {1, 0}}};
        for (const auto& arrow : kArrows) {
            if (!InputState::GetKeyDown(arrow.key)) {
                continue;
            }
            const glm::vec2 from = engine::UiRectOf(focused_->gameObject()).Center();
            engine::Button* best = nullptr;
            float bestScore = 0.0f;
            for (engine::Button* b : buttons) {
                const glm::vec2 d = engine::UiRectOf(b->gameObject()).Center() - from;
                const float along = glm::dot(d, arrow.way);
                if (b == focused_.get() || along <= 1.0f) {
                    continue;
                }
                const float across = std::abs(glm::dot(d, glm::vec2(arrow.way.y, arrow.way.x)));
                const float score = along + 2.0f * across;
                if (!best || score < bestScore) {
                    best = b;
                    bestScore = score;
                }
            }
            if (best) {
                focused_ = best;
            }
        }
        if (InputState::GetKeyDown("return") || InputState::GetKeyDown("space") ||
            InputState::GetKeyDown("keypad enter")) {
            Tap(e, focused_->gameObject());
        }
    }
    // The back key answers the consent question with its cautious answer; otherwise a level
    // answers the back key itself (a popup's back key only clicks).
    if (InputState::GetBackKeyDown() && (consent || !level)) {
        bool reachable = false;
        engine::GameObject* back = ShownElement(e, consent ? "ConsentNo" : "BTN_BACK", reachable);
        if (back && reachable) {
            Tap(e, *back);
        }
    }
    PlaceRing(focused_ ? &focused_->gameObject() : nullptr);
}

} // namespace app
