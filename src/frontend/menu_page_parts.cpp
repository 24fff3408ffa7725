/*
 * Gives the menu pages their shared parts: key focus with its ring, the coin panel, title and BACK
 * button, the card row and the delayed click. PageFocus holds button names rather than pointers
 * and looks them up in the engine at each use, so buttons may be hidden while a page lives.
 * HandleKeys moves the focus or clicks by name, and ShowRing then lays the ring over whichever
 * button is focused.
 */
#include "frontend/menu_page_parts.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input_state.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helpers.h"
#include "engine/ui/ui_layout.h"
#include "frontend/sound_controller.h"
#include "frontend/ui_handler.h"
#include "ui_kit/ui_builder.h"

namespace {

/// Keys press buttons with a finger of their own, clear of the mouse and of real fingers.
constexpr int kKeyFinger = 91;

// A button under a switched-off parent counts as not shown, even if it is active itself.
bool Showing(engine::Engine& e, const std::string& name) {
    const engine::GameObject* o = name.empty() ? nullptr : e.Find(name);
    return o && o->activeInHierarchy();
}

} // namespace

void PageFocus::HandleKeys(engine::Engine& e) {
    using engine::InputState;
    // Back wins over the other keys of the same frame, so a page being left neither moves its
    // focus nor presses anything else.
    if (InputState::GetBackKeyDown()) {
        engine::ClickByName(e, backButton, kKeyFinger);
        return;
    }
    const bool left = InputState::GetKeyDown("left");
    const bool right = InputState::GetKeyDown("right");
    // One name is enough to take both arrows away from focus movement; Tab, up and down still move
    // it.
    const bool sidewaysPress = !leftButton.empty() || !rightButton.empty();
    if (sidewaysPress) {
        if (left || InputState::GetKeyDown("a")) {
            engine::ClickByName(e, leftButton, kKeyFinger);
        } else if (right || InputState::GetKeyDown("d")) {
            engine::ClickByName(e, rightButton, kKeyFinger);
        }
    }
    if (InputState::GetKeyDown("tab") || InputState::GetKeyDown("down") || (right && !sidewaysPress)) {
        Move(e, 1);
    } else if (InputState::GetKeyDown("up") || (left && !sidewaysPress)) {
        Move(e, -1);
    }
    // Comes after the movement keys, so Tab and Enter in one frame press the newly focused button.
    // With no shown button focused, the press first picks one and then clicks it at once.
    if (InputState::GetKeyDown("return") || InputState::GetKeyDown("space")) {
        if (!Showing(e, focused_)) {
            Move(e, 0);
        }
        // Still empty when none of the page's listed buttons is shown.
        if (!focused_.empty()) {
            engine::ClickByName(e, focused_, kKeyFinger);
        }
    }
    // Run each frame so that the ring follows a button that moves, as in a resized window or a
    // scrolled list, and disappears with one that is hidden.
    if (alwaysShown) {
        Refresh(e);
    } else if (!focused_.empty()) {
        ShowRing(e);
    }
}

void PageFocus::Move(engine::Engine& e, int step) {
    // A focus that is unlisted or hidden has no usable place to step from, so it is set afresh and
    // `step` is ignored for this call.
    const auto it = std::find(order.begin(), order.end(), focused_);
    if (it == order.end() || !Showing(e, focused_)) {
        // The first key only shows where the focus is: on the primary action.
        focused_ = Showing(e, primary) ? primary : std::string();
        // Both loops fill only an empty focus, so the first shown name wins: `primary`, then
        // `otherPrimaries`, then `order`. If none is shown the focus stays empty.
        for (const auto& name : otherPrimaries) {
            if (focused_.empty() && Showing(e, name)) {
                focused_ = name;
            }
        }
        for (const auto& name : order) {
            if (focused_.empty() && Showing(e, name)) {
                focused_ = name;
            }
        }
        return;
    }
    const int n = static_cast<int>(order.size());
    int at = static_cast<int>(it - order.begin());
    // At most one full turn, so the loop ends even when the other buttons are all hidden; the
    // focus then stays where it was. A step of 0 leaves a shown, listed button alone.
    for (int tries = 0; tries < n && step != 0; ++tries) {
        // The second modulo keeps the index in range when stepping back, as % can give a negative
        // result: with n = 5, going from 0 by -1 gives -1, then 4.
        at = ((at + step) % n + n) % n;
        if (Showing(e, order[static_cast<size_t>(at)])) {
            focused_ = order[static_cast<size_t>(at)];
            return;
        }
    }
}

void PageFocus::Refresh(engine::Engine& e) {
    if (!alwaysShown) {
        return;
    }
    if (!Showing(e, focused_)) {
        Move(e, 0);
    }
    ShowRing(e);
}

// The name is not checked against `order`: an unlisted button can hold the ring and be pressed,
// but the next Move goes to the primary action instead of stepping from it.
void PageFocus::FocusOn(engine::Engine& e, const std::string& name) {
    focused_ = name;
    ShowRing(e);
}

void PageFocus::ShowRing(engine::Engine& e) {
    if (!ring) {
        return;
    }
    engine::GameObject* button = focused_.empty() ? nullptr : e.Find(focused_);
    auto* rect =
        button && button->activeInHierarchy() ? button->GetComponent<engine::RectTransform>() : nullptr;
    auto* ringRect = ring->GetComponent<engine::RectTransform>();
    // Only the ring is hidden; focused_ keeps its name, so the ring can return if the button is
    // shown again.
    if (!rect || !ringRect) {
        ring->SetActive(false);
        return;
    }
    // The ring is laid over the button's own rect on the page's canvas, 4 units wider on each
    // side, so it reads as an outline even for a button inside a scrolled list.
    const engine::Rect r = rect->WorldRect();
    const engine::Transform* parent = ring->transform().parent();
    const engine::Rect p = parent ? engine::UiRectOf(parent->gameObject()) : engine::Rect{0, 0, 1280, 720};
    ringRect->anchorMin = ringRect->anchorMax = {0.0f, 1.0f};
    ringRect->pivot = {0.0f, 1.0f};
    // Rects count y downward and anchored positions upward, hence the sign change. With the parent
    // at 0,0, a 200 by 88 button at 120,200 gets a ring at 116,-196, sized 208 by 96.
    ringRect->anchoredPosition = {r.x - p.x - 4.0f, -(r.y - p.y) + 4.0f};
    ringRect->sizeDelta = {r.width + 8.0f, r.height + 8.0f};
    ring->SetActive(true);
}

engine::GameObject* MakeFocusRing(engine::Engine& e, engine::GameObject* parent) {
    // Four bars over the button's edges, drawn above everything on the page: a ring behind the
    // button would vanish under the translucent panels most buttons sit on.
    engine::GameObject* ring = e.CreateObject("FocusRing", &parent->transform());
    ring->AddComponent<engine::RectTransform>();
    struct Bar {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, size;
    };
    // Each bar stretches along one edge through its anchors and is 4 units thick across it,
    // filling the margin ShowRing adds around the button.
    const Bar bars[] = {
        {"FocusRingTop", {0, 1}, {1, 1}, {0.5f, 1}, {0, 4}},
        {"FocusRingBottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 4}},
        {"FocusRingLeft", {0, 0}, {0, 1}, {0, 0.5f}, {4, 0}},
        {"FocusRingRight", {1, 0}, {1, 1}, {1, 0.5f}, {4, 0}},
    };
    for (const Bar& b : bars) {
        engine::GameObject* bar = e.CreateObject(b.name, &ring->transform());
        auto* rect = bar->AddComponent<engine::RectTransform>();
        rect->anchorMin = b.anchorMin;
        rect->anchorMax = b.anchorMax;
        rect->pivot = b.pivot;
        rect->sizeDelta = b.size;
        auto* image = bar->AddComponent<engine::Image>();
        image->color = menu_colours::kGold;
        // The bars lie above the buttons, so they must not catch touches, which key presses also
        // rely on.
        image->raycastTarget = false;
    }
    // Hidden until ShowRing has a button to place it on.
    ring->SetActive(false);
    return ring;
}

engine::Text* BuildCoinPanel(UiBuilder& ui, engine::GameObject* parent,
                             const std::function<void(const std::string&)>& onClick) {
    using namespace menu_colours;
    engine::GameObject* coins =
        ui.Panel(parent, "PNL_COINS", {{1.0f, 1.0f}, {-20, -20}, {260, 64}}, kPanel, 16.0f);
    engine::GameObject* coinIcon =
        ui.Panel(coins, "IMG_COIN", {{0.0f, 0.5f}, {20, 0}, {40, 40}}, glm::vec4(1.0f));
    if (auto* image = coinIcon->GetComponent<engine::Image>()) {
        image->sprite = "coin";
        image->color = kGold;
        image->raycastTarget = false;
    }
    // In the 260-wide panel the icon spans 20 to 60, the balance 64 to 194 and the "+" 198 to 254.
    // The "0" stands until the page writes the balance through the returned text.
    engine::Text* balance =
        ui.Label(coins, "TEX_COINS", {{0.5f, 0.5f}, {-1, 0}, {130, 40}}, "0", 26.0f, kGold);
    // Icon, balance and "+" side by side, 4 units apart, the "+" 6 in from the panel's edge.
    ui.Button(coins, "TEX_COINS_PLUS", {{1.0f, 0.5f}, {-6, 0}, {56, 56}}, "TEX_COINS_PLUS", onClick, "", "+",
              kGreen);
    return balance;
}

engine::Text* BuildPageTitle(UiBuilder& ui, engine::GameObject* parent, const std::string& title) {
    // Centred, and narrow enough to stay clear of the coin box in a 4:3 window; in a window taller
    // than wide it moves to the left, beside the coin box.
    engine::Text* text =
        ui.Label(parent, "TEX_TITLE", {{0.5f, 1.0f}, {0, -24}, {480, 56}}, title, 44.0f, menu_colours::kGold);
    UiBuilder::Portrait(&text->gameObject(), {{0.0f, 1.0f}, {20, -24}, {400, 56}});
    return text;
}

void BuildBackButton(UiBuilder& ui, engine::GameObject* parent,
                     const std::function<void(const std::string&)>& onClick) {
    // The name matches the default PageFocus::backButton, which is how the back key finds this
    // button.
    ui.Button(parent, "BTN_BACK", {{0.0f, 0.0f}, {20, 20}, {200, 88}}, "BTN_BACK", onClick, "", "BACK",
              menu_colours::kRed);
}

float SpreadCardRow(const std::vector<engine::Ref<engine::GameObject>>& cards, float widest) {
    constexpr float kMargin = 20.0f;
    const size_t n = cards.size();
    auto* first = n > 0 && cards[0] ? cards[0]->GetComponent<engine::RectTransform>() : nullptr;
    // A single card has no spacing to work out, and n - 1 would be a zero divisor below.
    if (n < 2 || !first) {
        return widest;
    }
    const float cardWidth = first->sizeDelta.x;
    // The distance left for the middles of the outer cards, taking the first card's width for all.
    // Three 340-wide cards in a window 1100 wide leave 720, so a `widest` of 380 shrinks to 360;
    // at 1280 they leave 900 and 380 stands.
    const float room = engine::UiScreen().width - 2.0f * kMargin - cardWidth;
    const float step = std::min(widest, room / static_cast<float>(n - 1));
    // Places are centred on the anchor: three cards sit at -step, 0 and step. A missing card still
    // keeps its slot, so the others do not shift.
    for (size_t i = 0; i < n; ++i) {
        if (auto* rect = cards[i] ? cards[i]->GetComponent<engine::RectTransform>() : nullptr) {
            // The landscape place only: a portrait place, where there is one, holds by itself.
            rect->anchoredPosition.x = (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * step;
        }
    }
    // Returned so that a page can line up other things with the cards, as the mode page does with
    // its continue button.
    return step;
}

// `then` is held by value in the coroutine, so it outlasts the caller's own copy during the wait.
engine::Routine AfterMenuClick(float delay, std::function<void()> then) {
    if (SoundController* sound = SoundController::Instance()) {
        sound->OnButtonClick();
    }
    co_await engine::Wait(delay);
    then();
}

float MenuNavigationTime() {
    const UIHandler* pages = UIHandler::Instance();
    // Read at each call, so a changed navigationTime applies from the next click.
    return pages ? pages->navigationTime : 0.0f;
}
