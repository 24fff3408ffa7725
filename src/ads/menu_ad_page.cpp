#include "ads/menu_ad_page.h"

#include "ads/ad_manager.h"
#include "ads/promo_services.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/web/web_client.h"

namespace {
void ShowCanvas(engine::GameObject* page, bool shown) {
    if (!page) {
        return;
    }
    // Hidden, the page's buttons are not there at all; the builder leaves its canvas off.
    if (auto* canvas = page->GetComponent<engine::Canvas>(); canvas && shown) {
        canvas->SetEnabled(true);
    }
    page->SetActive(shown);
}
} // namespace

void MenuAdPage::Awake() {
    instance = this;
}

void MenuAdPage::OnDestroy() {
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void MenuAdPage::Open() {
    engine::Ref<MenuAdPage> self(this);
    engine::Tween::delayedCall(&gameObject(), promo::MenuAdDelay(), [self] {
        if (self) {
            self->showMenuAd();
        }
    });
}

void MenuAdPage::showMenuAd() {
    ShowCanvas(Page.get(), true);
    shownAd = AdManager::MenuAdTexture;
    if (MenuAdImg) {
        // The picture fills the height it is given at its own aspect ratio.
        auto* rect = MenuAdImg->gameObject().GetComponent<engine::RectTransform>();
        if (rect && shownAd && shownAd->height > 0) {
            rect->sizeDelta.x =
                rect->sizeDelta.y * static_cast<float>(shownAd->width) / static_cast<float>(shownAd->height);
        }
        MenuAdImg->color.a = 0.0f;
        engine::Tween::alpha(&MenuAdImg->gameObject(), 1.0f, 1.0f).setIgnoreTimeScale();
    }
    if (engine::GameObject* close = CloseBtn.get()) {
        // The picture cannot be closed for its first seconds.
        engine::Tween::cancel(close);
        close->transform().localScale = {0.0f, 0.0f, 1.0f};
        engine::Tween::scale(close, {1.0f, 1.0f, 1.0f}, 0.4f)
            .setFrom(glm::vec3(0.0f, 0.0f, 1.0f))
            .setDelay(2.5f)
            .setEase(engine::EaseType::Spring)
            .setIgnoreTimeScale();
    }
    promo::SendEvent("MenuAd_Open");
}

void MenuAdPage::Hide() {
    ShowCanvas(Page.get(), false);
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
    ForceClose();
    promo::SendEvent("MenuAd_Clicks");
}

bool MenuAdPage::IsShown() const {
    const auto* canvas = Page ? Page->GetComponent<engine::Canvas>() : nullptr;
    return canvas && canvas->enabled() && Page->activeInHierarchy();
}
