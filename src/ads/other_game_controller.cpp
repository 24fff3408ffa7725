/*
 * Picks the next promoted game whenever the tile is enabled, shows its picture and opens its link
 * on a click. One saved position indexes both the picture and the link list, so the two must run
 * in the same order. When something needed is missing, the tile switches its own object off.
 */
#include "ads/other_game_controller.h"

#include "ads/ad_manager.h"
#include "ads/promo_popup.h"
#include "ads/promo_services.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/web/web_client.h"

void OtherGameController::OnEnable() {
    const auto& images = AdManager::MgImgList;
    if (AdManager::M_Ad_Configs.MgImgLinkList.empty() || images.empty()) {
        Close();
        return;
    }
    // The saved position defaults to -1, so the first showing is 0. With three pictures a saved 2
    // gives 3, which wraps to 0, as does a position left over from a longer list.
    OtherGameIndex = prefs::Get(LastShownMGIndex) + 1;
    if (OtherGameIndex < 0 || OtherGameIndex >= static_cast<int>(images.size())) {
        OtherGameIndex = 0;
    }
    // Saved before the picture and link are checked; otherwise a game that cannot be shown would
    // be picked again at each showing.
    prefs::Set(LastShownMGIndex, OtherGameIndex);
    shownImage = images[static_cast<size_t>(OtherGameIndex)];
    // A game with no link to go to is not offered either.
    const bool linked = OtherGameIndex < static_cast<int>(AdManager::M_Ad_Configs.MgLinkToList.size());
    if (!shownImage || shownImage->empty() || !linked) {
        Close();
        return;
    }
    if (OtherGameImage) {
        promo_popup::ShowPicture(OtherGameImage.get(), shownImage, false);
    }
    promo_popup::ScaleIn(&gameObject(), 0.3f, 1.0f);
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
