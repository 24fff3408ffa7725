#include "rewards/native_share_handler.h"

#include "ads/ad_manager.h"
#include "ads/promo_services.h"
#include "engine/core/clipboard.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"

std::string NativeShareHandler::ShareText() {
    return "All New Exciting Game\n" + promo::StorePage();
}

void NativeShareHandler::NativeShareLink() {
    appUrl = promo::StorePage();
    // A share sheet's title is the product name; the clipboard has nowhere to put one.
    engine::Log("share")->info("sharing {} as '{}'", appUrl, engine::Platform::productName());
    auto* clipboard = engine::CurrentModule<engine::Clipboard>();
    if (clipboard && clipboard->Put(ShareText())) {
        AdManager::ShowToast("Link copied");
    }
}
