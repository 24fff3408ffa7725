/*
 * Gives the reward popups their shared showing, animation and payout. The paid flag ties the
 * claims together: StartOffer clears it, PayOffer sets it, and both claim paths test it first.
 * PayOffer changes the balance at once, while the count-up, toast and coin burst only display the
 * result. Work that finishes later, such as a video or a delayed close, holds a Ref to the popup
 * and checks it before use. Tweens started while the game is frozen ignore the time scale, since
 * they would otherwise stand still.
 */
#include "rewards/reward_popup.h"

#include <cmath>

#include "ads/ad_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "rewards/reward_amounts.h"
#include "state/prefs.h"
#include "state/process_state.h"
#include "state/progress.h"
#include "ui_kit/kit_space.h"

namespace {
const ProcessState::Group kRewardAmountsState{
    "RewardAmounts", ProcessState::StartValues(RewardAmounts::DailyBonus, RewardAmounts::OfflineBonus_Hour,
                                               RewardAmounts::RewardToWatchAnotherVideo)};
constexpr float kSlideTime = 0.4f;
constexpr float kScaleTime = 0.5f;
constexpr float kCountUpTime = 0.8f;
} // namespace

void RewardPopup::Awake() {
    HidePage();
}

bool RewardPopup::IsShown() const {
    const auto* canvas = gameObject().GetComponent<engine::Canvas>();
    return canvas && canvas->enabled();
}

void RewardPopup::ShowPage() {
    if (auto* canvas = gameObject().GetComponent<engine::Canvas>()) {
        canvas->SetEnabled(true);
    }
    if (BalanceTxt) {
        BalanceTxt->text = std::to_string(progress::Balance());
    }
}

void RewardPopup::Close() {
    HidePage();
}

void RewardPopup::HidePage() {
    if (auto* canvas = gameObject().GetComponent<engine::Canvas>()) {
        canvas->SetEnabled(false);
    }
}

void RewardPopup::SlideIn(glm::vec2 rest, bool alongX, float from) {
    engine::GameObject* panel = PopUp.get();
    auto* rect = panel ? panel->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) {
        return;
    }
    // A slide left over from an earlier opening would go on moving the panel, so it is stopped
    // before the rest position is written.
    engine::Tween::cancel(panel);
    rect->anchoredPosition = rest;
    engine::TweenDescr& d = alongX ? engine::Tween::moveRectX(panel, rest.x, kSlideTime)
                                   : engine::Tween::moveRectY(panel, rest.y, kSlideTime);
    d.setFrom(from).setEase(engine::EaseType::Spring).setIgnoreTimeScale(kit::FrozenNow());
}

void RewardPopup::ScaleIn(engine::GameObject* button, float delay, bool reset) {
    if (!button) {
        return;
    }
    if (reset) {
        engine::Tween::cancel(button);
        button->transform().localScale = glm::vec3(1.0f);
    }
    engine::Tween::scale(button, glm::vec3(1.0f), kScaleTime)
        .setFrom(glm::vec3(0.0f, 0.0f, 1.0f))
        .setDelay(delay)
        .setEase(engine::EaseType::Spring)
        .setIgnoreTimeScale(kit::FrozenNow());
    // A button shrunk to a point still holds that point: it takes taps only once it comes in.
    if (auto* b = button->GetComponent<engine::Button>()) {
        // The wait equals the scale's own delay, so a button with a delay of 0.6 s ignores taps
        // for 0.6 s and accepts them while it is still growing.
        b->interactable = false;
        engine::Tween::delayedCall(button, delay, [ref = engine::Ref<engine::Button>(b)] {
            if (ref) {
                ref->interactable = true;
            }
        }).setIgnoreTimeScale(kit::FrozenNow());
    }
}

void RewardPopup::After(float seconds, std::function<void()> fn) {
    engine::Tween::delayedCall(&gameObject(), seconds, std::move(fn)).setIgnoreTimeScale(kit::FrozenNow());
}

// A popup that offers coins overrides this to return its own field, since PayOffer also writes
// through the reference. The fallback field gives other popups something valid to refer to.
int& RewardPopup::OfferedCoins() {
    return noOffer_;
}

// The flag is set before anything else, so whatever the payout sets off finds the offer already
// taken. After a doubled claim of 400 the amount on offer reads 800, not 400.
void RewardPopup::PayOffer(int coins, engine::GameObject* effect, float closeAfter) {
    paid_ = true;
    OfferedCoins() = coins;
    // Read before the coins are added, because the count-up needs the old balance as its start.
    const int before = progress::Balance();
    const int after = progress::AddCoins(coins);
    if (BalanceTxt) {
        engine::Ref<engine::Text> label = BalanceTxt;
        // The count-up ignores the time scale in any case, so it also runs while the game is
        // frozen.
        engine::Tween::value(&BalanceTxt->gameObject(), static_cast<float>(before), static_cast<float>(after),
                             kCountUpTime)
            .setEase(engine::EaseType::OutQuad)
            .setIgnoreTimeScale(true)
            .setOnUpdate([label](float v) {
                if (label) {
                    label->text = std::to_string(static_cast<long long>(std::lround(v)));
                }
            });
    }
    AdManager::ShowToast(
        std::to_string(prefs::SaturatingAdd(RewardAmounts::RewardToWatchAnotherVideo, coins)) +
        " coins added successfully");
    Burst(effect);
    if (closeAfter <= 0.0f) {
        Close();
        return;
    }
    After(closeAfter, [self = engine::Ref<RewardPopup>(this)] {
        if (self) {
            self->Close();
        }
    });
}

void RewardPopup::ClaimOffer(engine::GameObject* effect, float closeAfter) {
    if (!paid_) {
        PayOffer(OfferedCoins(), effect, closeAfter);
    }
}

void RewardPopup::ClaimTwiceAfterVideo(engine::GameObject* effect, float closeAfter,
                                       bool singleIfUnfinished) {
    if (paid_) {
        return;
    }
    AdManager::ShowRewardVideoWithCallback([self = engine::Ref<RewardPopup>(this),
                                            effect = engine::Ref(effect), closeAfter,
                                            singleIfUnfinished](bool rewarded) {
        // The popup may have gone while the video ran, or the plain claim may have been pressed
        // meanwhile; neither may pay again.
        if (!self || self->paid_) {
            return;
        }
        if (rewarded) {
            // The amount is read when the video ends and added to itself with saturation, so a
            // very large offer stops at the limit instead of wrapping.
            self->PayOffer(prefs::SaturatingAdd(self->OfferedCoins(), self->OfferedCoins()), effect.get(),
                           closeAfter);
        } else if (singleIfUnfinished) {
            self->ClaimOffer(effect.get(), closeAfter);
        }
    });
}

void RewardPopup::Burst(engine::GameObject* effect) {
    if (!effect) {
        return;
    }
    effect->SetActive(true);
    // Each coin flies out from the centre along its own resting offset and fades away.
    for (engine::Transform* coin : effect->transform().children()) {
        engine::GameObject* o = &coin->gameObject();
        auto* rect = o->GetComponent<engine::RectTransform>();
        if (!rect) {
            continue;
        }
        engine::Tween::cancel(o);
        // The coin's current position is taken as its target and the tween starts it from the
        // centre, so the layout alone decides the shape of the burst.
        const glm::vec2 out = rect->anchoredPosition;
        engine::Tween::moveRect(o, out, 0.7f)
            .setFrom(glm::vec2(0.0f))
            .setEase(engine::EaseType::OutCubic)
            .setIgnoreTimeScale(true);
        // An earlier burst leaves the coins faded out, so they are made opaque again before each
        // flight.
        kit::SetAlpha(*o, false, 1.0f);
        // The fade runs from 0.6 s to 1.1 s, overlapping the end of the 0.7 s flight and finishing
        // before the 1.5 s close that follows a claim.
        engine::Tween::alpha(o, 0.0f, 0.5f).setDelay(0.6f).setIgnoreTimeScale(true);
    }
}
