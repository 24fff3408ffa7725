/*
 * Picks which one of four follow buttons is visible. Each enable or follow press runs
 * GetBtnDisplay, which hides all the buttons, walks on from the stored position to the first
 * service not yet used, shows it and stores the position after it. The stored position therefore
 * names the next candidate, while BtnType holds the service picked last.
 */
#include "rewards/social_btns_controller.h"

#include <string>

#include "ads/promo_services.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"

namespace {
constexpr int kServices = 4;

bool Used(int service) {
    return prefs::GetString(promo::UsedKey(static_cast<promo::Social>(service)), "false") != "false";
}

void Write(engine::Ref<engine::Text>& text, int coins) {
    if (text) {
        text->text = std::to_string(coins);
    }
}
} // namespace

void SocialBtnsController::Awake() {
    instance = this;
}

void SocialBtnsController::OnDestroy() {
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void SocialBtnsController::OnEnable() {
    Open();
}

void SocialBtnsController::Open() {
    if (!gameObject().activeSelf()) {
        gameObject().SetActive(true); // enabling runs Open again
        return;
    }
    Write(FBCoinsTxt, FBRewardCoins);
    Write(YoutubeCoinsTxt, YoutubeRewardCoins);
    Write(TwitterCoinsTxt, TwitterRewardCoins);
    Write(InstagramCoinsTxt, InstagramRewardCoins);
    BtnType = prefs::Get(ScocialBtnType);
    GetBtnDisplay();
}

void SocialBtnsController::Close() {
    gameObject().SetActive(false);
}

bool SocialBtnsController::IsShown() const {
    return gameObject().activeInHierarchy() && IsFoundPossibility;
}

engine::GameObject* SocialBtnsController::Button(int service) const {
    // The order must match the numbers that Used casts to promo::Social. The index is not checked,
    // so callers keep it within 0 to 3.
    const engine::Ref<engine::GameObject>* buttons[] = {&FacebookBtn, &YoutubeBtn, &TwitterBtn,
                                                        &InstagramBtn};
    return buttons[service]->get();
}

void SocialBtnsController::GetBtnDisplay() {
    // Cleared before the early return below, so that IsShown reports false once every service is
    // used, even with the object active.
    IsFoundPossibility = false;
    for (int s = 0; s < kServices; ++s) {
        if (engine::GameObject* b = Button(s)) {
            b->SetActive(false);
        }
    }
    bool anyLeft = false;
    for (int s = 0; s < kServices; ++s) {
        anyLeft = anyLeft || !Used(s);
    }
    if (!anyLeft) {
        return;
    }
    int t = prefs::Get(ScocialBtnType);
    // After Instagram (3) the stored value is 4, which lands here and wraps to 0.
    if (t < 0 || t >= kServices) {
        t = 0;
        prefs::Set(ScocialBtnType, t);
    }
    // One service is still free, so this ends within one round.
    while (Used(t)) {
        // With 1 stored and services 1 and 2 used, t goes 1, 2, 3 and Instagram is shown.
        t = (t + 1) % kServices;
        prefs::Set(ScocialBtnType, t);
    }
    if (engine::GameObject* b = Button(t)) {
        b->SetActive(true);
    }
    BtnType = t;
    IsFoundPossibility = true;
    prefs::Set(ScocialBtnType, t + 1);
}

void SocialBtnsController::FacebookBtnClick() {
    promo::Follow(promo::Social::Facebook, FBRewardCoins);
    // Facebook's turn already stored 1, so this look starts at YouTube and returns to Facebook
    // only if it is unused and the others are all used.
    GetBtnDisplay();
}

void SocialBtnsController::YoutubeBtnClick() {
    promo::Follow(promo::Social::Youtube, YoutubeRewardCoins);
    GetBtnDisplay();
}

void SocialBtnsController::TwitterBtnClick() {
    promo::Follow(promo::Social::Twitter, TwitterRewardCoins);
    GetBtnDisplay();
}

void SocialBtnsController::InstagramBtnClick() {
    promo::Follow(promo::Social::Instagram, InstagramRewardCoins);
    GetBtnDisplay();
}
