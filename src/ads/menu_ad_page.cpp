/*
 * Runs the menu's promotion picture from its delayed opening to its close. Open schedules
 * showMenuAd, which switches the canvas on, fades the picture in and brings in the close button
 * late. Close, ForceClose and a click all end in Hide, which returns control to the ad hub through
 * RunActions.
 */
#include "ads/menu_ad_page.h"

#include "ads/ad_manager.h"
#include "ads/promo_popup.h"
#include "ads/promo_services.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

void MenuAdPage::Awake() {
    instance = this;
}

void MenuAdPage::OnDestroy() {
    // A newer page may already have taken the slot, and its reference must survive this one's
    // destruction.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void MenuAdPage::Open() {
    // The page may be gone when the delay ends; unlike a raw this, the reference can be tested
    // first.
    engine::Ref<MenuAdPage> self(this);
    engine::Tween::delayedCall(&gameObject(), promo::MenuAdDelay(), [self] {
        if (self) {
            self->showMenuAd();
        }
    });
}

void MenuAdPage::showMenuAd() {
    promo_popup::Show(Page.get(), true);
    shownAd = AdManager::MenuAdTexture;
    if (MenuAdImg) {
        // The picture fills the height it is given at its own aspect ratio.
        promo_popup::ShowPicture(MenuAdImg.get(), shownAd, false);
        // ShowPicture keeps the image's alpha, so without this a page opened again would start at
        // the full alpha of its last fade.
        MenuAdImg->color.a = 0.0f;
        engine::Tween::alpha(&MenuAdImg->gameObject(), 1.0f, 1.0f).setIgnoreTimeScale();
    }
    // The picture cannot be closed for its first seconds.
    promo_popup::ScaleIn(CloseBtn.get(), 2.5f, 0.4f);
    promo::SendEvent("MenuAd_Open");
}

void MenuAdPage::Hide() {
    promo_popup::Show(Page.get(), false);
    AdManager::RunActions(PageType::Menu, 1, 0);
}

void MenuAdPage::Close() {
    Hide();
    promo::SendEvent("MenuAd_Close");
}

void MenuAdPage::ForceClose() {
    Hide();
    promo::SendEvent("MenuAd_ForceClose");
}

void MenuAdPage::MenuAdClick() {
    promo::OpenLink(AdManager::M_Ad_Configs.MenuAdLinkTo);
    // A click therefore sends MenuAd_ForceClose before MenuAd_Clicks, and a count of forced closes
    // includes the clicks.
    ForceClose();
    promo::SendEvent("MenuAd_Clicks");
}

bool MenuAdPage::IsShown() const {
    return promo_popup::Shown(Page.get());
}
