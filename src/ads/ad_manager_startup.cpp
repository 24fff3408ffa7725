// The ad hub's configuration and start-up state: the record as delivered, the documents'
// addresses and what the desktop says about the network.

#include "ads/ad_content.h"
#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/web/web_client.h"
#include "state/process_state.h"

namespace {
// The hub's start values: an empty configuration, no sessions counted and the launch app-open ad
// still wanted. Resetting the two textures drops only the hub's own share, so a page that copied
// the pointer keeps its picture.
const ProcessState::Group kAdStartupState{"AdManager start-up", [] {
                                              AdManager::M_Ad_Configs = Ad_Configs{};
                                              AdManager::IsShowLaunchAppOpenAdFirstTime = true;
                                              AdManager::IsMenuLoaded = false;
                                              AdManager::SessionCount = 0;
                                              AdManager::MenuAdTexture.reset();
                                              AdManager::ExitAdTexture.reset();
                                              AdManager::MgImgList.clear();
                                              AdManager::AllCommonUrl.clear();
                                              engine::Platform::fullscreenRequests.clear();
                                          }};
} // namespace

void AdManager::LoadConfiguration() {
    const AdContent& file = AdContent::Get();
    M_Ad_Configs = file.record;
    // Runs on the hub's copy and after the assignment, which replaces the whole record; the
    // delivered record in AdContent stays as it came.
    M_Ad_Configs.InitValues();
    m_publisher = file.publisher;
    Game_Category = file.category;
    b_IslandScape = file.landscape;
}

// Must follow LoadConfiguration: the promotion address is built from the publisher and category
// set there, and loading again afterwards would replace the record and lose the MenuAdUrl stored
// here.
void AdManager::PrepareDownloads() {
    const AdAddresses& addresses = AdContent::Addresses();
    AllCommonUrl = addresses.commonDocument;
    M_Ad_Configs.MenuAdUrl = PromotionDocumentUrl(addresses, m_publisher, Game_Category);
}

bool AdManager::isWifi_OR_Data_Availble() {
    const engine::Reachability* reach = engine::CurrentModule<engine::Reachability>();
    // With no reachability module the answer is false, the same as being offline.
    return reach && reach->IsReachable();
}
