#include "rewards/exit_popup.h"

#include "ads/ad_manager.h"
#include "ads/promo_popup.h"
#include "ads/promo_services.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/platform.h"
#include "engine/input/input_state.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/web/web_client.h"

void ExitPopUp::Awake() {
    instance = this;
}

void ExitPopUp::OnDestroy() {
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void ExitPopUp::Update() {
    // The page under the popup must have shown since the last frame too: a back key that has
    // just brought the player back to it from another page only goes back.
    const bool allowed = !mayOpen || mayOpen();
    if (engine::InputState::GetBackKeyDown() && (isNativeExitOpened || (allowed && allowedLastFrame_))) {
        BackKey();
    }
    allowedLastFrame_ = allowed;
}

void ExitPopUp::HideAll() {
    promo_popup::Show(PopUp_Ad_Landscape.get(), false);
    promo_popup::Show(PopUp_Ad_Portrait.get(), false);
    promo_popup::Show(PopUp_NoAd.get(), false);
}

void ExitPopUp::BackKey() {
    if (isNativeExitOpened) {
        NoClick();
        return;
    }
    HideAll();
    if (AdManager::ExitAdTexture && !AdManager::ExitAdTexture->empty()) {
        // The picture may have arrived since the popup was built.
        if (shownAd != AdManager::ExitAdTexture) {
            SetExitAdTexture();
        }
        promo_popup::Show((b_IslandScape ? PopUp_Ad_Landscape : PopUp_Ad_Portrait).get(), true);
    } else if (PopUp_NoAd) {
        promo_popup::Show(PopUp_NoAd.get(), true);
        for (engine::Transform* child : PopUp_NoAd->transform().children()) {
            if (auto* rect = child->gameObject().GetComponent<engine::RectTransform>()) {
                rect->anchoredPosition = {0.0f, 0.0f};
            }
        }
    }
    isNativeExitOpened = true;
    IsTimeScalezeroAlready = engine::Time::timeScale() == 0.0f;
    if (!IsTimeScalezeroAlready) {
        engine::Time::setTimeScale(0.0f);
    }
}

void ExitPopUp::NoClick() {
    HideAll();
    isNativeExitOpened = false;
    if (!IsTimeScalezeroAlready) {
        engine::Time::setTimeScale(1.0f);
    }
}

void ExitPopUp::YesClick() {
    engine::Platform::quitRequested = true;
}

void ExitPopUp::ExitAdClick() {
    promo::OpenLink(AdManager::M_Ad_Configs.ExitAdLinkTo);
}

void ExitPopUp::SetExitAdTexture() {
    if (AdManager::M_Ad_Configs.IsAdsOn != 1) {
        return;
    }
    shownAd = AdManager::ExitAdTexture;
    if (!shownAd || shownAd->empty()) {
        return;
    }
    // The picture keeps its own aspect ratio inside the width its popup gives it.
    for (engine::Image* img : {ExitAdImg_L.get(), ExitAdImg_P.get()}) {
        promo_popup::ShowPicture(img, shownAd, true);
    }
}
