#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

/// What the reward popups share: each sits on its own canvas (the object this behaviour is on),
/// hides itself on creation, and shows by switching that canvas on.
class RewardPopup : public engine::Behaviour {
public:
    /// The panel that slides in.
    engine::Ref<engine::GameObject> PopUp;
    /// The player's balance on the panel, counting up after a payout (may be absent).
    engine::Ref<engine::Text> BalanceTxt;

    void Awake() override;

    bool IsShown() const;
    /// Hides the popup.
    virtual void Close();

protected:
    /// How long a claimed popup stays up to show its coin burst.
    static constexpr float kCloseAfterClaim = 1.5f;

    void ShowPage();
    void HidePage();

    /// Puts `PopUp` at `rest` and moves it in from `from` on x or y, 0.4 s, spring.
    void SlideIn(glm::vec2 rest, bool alongX, float from);
    /// Scales `button` up from zero width and height after `delay` (0.5 s, spring); `reset`
    /// stops its tweens and sets it to full size first.
    static void ScaleIn(engine::GameObject* button, float delay, bool reset);
    /// Calls `fn` after `seconds`, on unscaled time while the game is frozen.
    void After(float seconds, std::function<void()> fn);
    /// Shows a coin burst effect object and lets its coins fly out.
    static void Burst(engine::GameObject* effect);

    // A popup that offers coins: each showing pays once, so a second press or a late video
    // callback finds the offer taken.
    /// The amount on offer (the popup's own field).
    virtual int& OfferedCoins();
    /// A new showing: the offer may be paid once.
    void StartOffer() { paid_ = false; }
    bool OfferPaid() const { return paid_; }
    /// Pays `coins` (which becomes the amount on offer), counts the balance text up, toasts
    /// "N coins added successfully" (N = RewardToWatchAnotherVideo + coins), bursts `effect`
    /// and closes after `closeAfter` seconds (at once for 0).
    void PayOffer(int coins, engine::GameObject* effect, float closeAfter);
    /// Pays the amount on offer unless it is paid.
    void ClaimOffer(engine::GameObject* effect, float closeAfter);
    /// Plays a reward video and pays twice the amount on offer after it was watched to the end;
    /// after an unfinished one, pays the single amount when `singleIfUnfinished`, else nothing.
    void ClaimTwiceAfterVideo(engine::GameObject* effect, float closeAfter, bool singleIfUnfinished);

private:
    bool paid_ = true;
    int noOffer_ = 0;
};
