/*
 * Shows the share page with a slide for its panel and a scale-in for its close button, and turns a
 * share press into a stored flag, a native share call and a closed page.
 */
#include "rewards/share_page.h"

#include "ads/ad_manager.h"
#include "ads/promo_popup.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "rewards/native_share_handler.h"

void SharePage::Awake() {
    instance = this;
}

void SharePage::OnDestroy() {
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void SharePage::Open() {
    if (AdManager::M_Ad_Configs.SharePopDesign != 1.0f) {
        engine::Log("share")->info("the share popup is switched off");
        return;
    }
    promo_popup::Show(&gameObject(), true);
    promo_popup::SlideIn(PopUp.get());
    promo_popup::ScaleIn(CloseBtn.get(), 2.5f, 0.5f);
}

void SharePage::Close() {
    promo_popup::Show(&gameObject(), false);
}

bool SharePage::IsShown() const {
    return promo_popup::Shown(&gameObject());
}

void SharePage::ShareClick() {
    // Stored before the share call, whose outcome is not looked at, so the flag records the press
    // and not a completed share.
    prefs::Set(IsFBShared, "true");
    NativeShareHandler::NativeShareLink();
    Close();
}
