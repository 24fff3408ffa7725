#include "ads/other_game_controller.h"

#include "ads/ad_manager.h"
#include "ads/promo_services.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/web/web_client.h"

void OtherGameController::OnEnable() {
    const auto& images = AdManager::MgImgList;
    if (AdManager::M_Ad_Configs.MgImgLinkList.empty() || images.empty()) {
        Close();
        return;
    }
    OtherGameIndex = prefs::Get(LastShownMGIndex) + 1;
    if (OtherGameIndex < 0 || OtherGameIndex >= static_cast<int>(images.size())) {
        OtherGameIndex = 0;
    }
    prefs::Set(LastShownMGIndex, OtherGameIndex);
    shownImage = images[static_cast<size_t>(OtherGameIndex)];
    // A game with no link to go to is not offered either.
    const bool linked = OtherGameIndex < static_cast<int>(AdManager::M_Ad_Configs.MgLinkToList.size());
    if (!shownImage || shownImage->empty() || !linked) {
        Close();
        return;
    }
    if (OtherGameImage) {
        auto* rect = OtherGameImage->gameObject().GetComponent<engine::RectTransform>();
        if (rect && shownImage->height > 0) {
            rect->sizeDelta.x = rect->sizeDelta.y * static_cast<float>(shownImage->width) /
                                static_cast<float>(shownImage->height);
        }
    }
    engine::GameObject* self = &gameObject();
    engine::Tween::cancel(self);
    self->transform().localScale = {0.0f, 0.0f, 1.0f};
    engine::Tween::scale(self, {1.0f, 1.0f, 1.0f}, 1.0f)
        .setFrom(glm::vec3(0.0f, 0.0f, 1.0f))
        .setDelay(0.3f)
        .setEase(engine::EaseType::Spring)
        .setIgnoreTimeScale();
}

void OtherGameController::MGBtnClick() {
    const auto& links = AdManager::M_Ad_Configs.MgLinkToList;
    if (OtherGameIndex >= 0 && OtherGameIndex < static_cast<int>(links.size())) {
        promo::OpenLink(links[static_cast<size_t>(OtherGameIndex)]);
    }
    Close();
}

void OtherGameController::Close() {
    gameObject().SetActive(false);
}
