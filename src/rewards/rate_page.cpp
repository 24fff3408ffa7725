/*
 * Runs the star rating popup and the buttons that lead to it. A star click decides which of two
 * buttons appears; pressing either one saves the rated flag, runs the registered callbacks and
 * closes the popup. Buttons register while they are enabled, and their callback switches them off,
 * so the ones on screen vanish at once and later ones check the saved flag in Start.
 */
#include "rewards/rate_page.h"

#include "ads/promo_popup.h"
#include "ads/promo_services.h"
#include "engine/core/game_object.h"
#include "engine/core/instance_slot.h"
#include "state/process_state.h"

namespace {
const ProcessState::Group kRatePageState{"RatePage", &RatePage::ResetStatics};

void SetShown(engine::Ref<engine::GameObject>& o, bool shown) {
    if (o) {
        o->SetActive(shown);
    }
}
} // namespace

void RatePage::ResetStatics() {
    successCallbacks_.clear();
    nextHandle_ = 1;
}

int RatePage::AddRateSuccessCallBack(std::function<void()> fn) {
    const int handle = nextHandle_++;
    successCallbacks_.emplace(handle, std::move(fn));
    return handle;
}

void RatePage::RemoveRateSuccessCallBack(int handle) {
    successCallbacks_.erase(handle);
}

void RatePage::Awake() {
    instance = this;
}

void RatePage::OnDestroy() {
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void RatePage::Open() {
    promo_popup::Show(&gameObject(), true);
    for (auto& star : FillStars) {
        SetShown(star, false);
    }
    SetShown(RateBtn, false);
    SetShown(ThankYouBtn, false);
    promo_popup::SlideIn(PopUp.get());
}

void RatePage::Close() {
    promo_popup::Show(&gameObject(), false);
}

bool RatePage::IsShown() const {
    return promo_popup::Shown(&gameObject());
}

// Both buttons are hidden first, so changing from 5 stars to 2 swaps the rate button for the thank
// you.
void RatePage::StarClick(int StarCount) {
    SetShown(RateBtn, false);
    SetShown(ThankYouBtn, false);
    // A lower second choice leaves the stars lit before as they are.
    for (int i = 0; i < StarCount && i < static_cast<int>(FillStars.size()); ++i) {
        SetShown(FillStars[static_cast<size_t>(i)], true);
    }
    SetShown(StarCount > 3 ? RateBtn : ThankYouBtn, true);
}

void RatePage::RateClick() {
    prefs::Set(IsRated, "true");
    promo::OpenLink(promo::StorePage());
    Rated();
}

void RatePage::ThankYouClick() {
    prefs::Set(IsRated, "true");
    Rated();
}

// The flag must be saved before this runs, as both callers do, so that a callback reading it sees
// the player as rated.
void RatePage::Rated() {
    // A callback may remove itself (its button goes inactive), so the list is copied first.
    const auto callbacks = successCallbacks_;
    for (const auto& [handle, fn] : callbacks) {
        if (fn) {
            fn();
        }
    }
    Close();
}

void RateBtnHandler::OnEnable() {
    if (!handle_) {
        // The callback holds a Ref and tests it, so it does nothing if the handler is gone by the
        // time it runs.
        engine::Ref<RateBtnHandler> self(this);
        handle_ = RatePage::AddRateSuccessCallBack([self] {
            if (self) {
                self->SuccessCallBack();
            }
        });
    }
}

void RateBtnHandler::OnDisable() {
    // Handles count up from 1, which leaves 0 free to mean not registered.
    if (handle_) {
        RatePage::RemoveRateSuccessCallBack(handle_);
        handle_ = 0;
    }
}

void RateBtnHandler::Start() {
    gameObject().SetActive(prefs::Get(RatePage::IsRated) != "true");
}

void RateBtnHandler::RateClicked() {
    if (RatePage* page = engine::FindInstance(RatePage::instance)) {
        page->Open();
    }
}

void RateBtnHandler::SuccessCallBack() {
    gameObject().SetActive(false);
}

void RateBtnHandler::FailCallBack() {
    gameObject().SetActive(true);
}
