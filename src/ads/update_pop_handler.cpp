/*
 * Shows and hides the update offer by switching the canvas on its own object, leaving the object
 * itself active while nothing is visible. Awake hides it, Open shows it and plays the button
 * animations, and OnButtonClick turns button commands into UpdateClick or Close.
 */
#include "ads/update_pop_handler.h"

#include "ads/ad_content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/link_opener.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/ui/canvas.h"
#include "ui_kit/button_anims.h"

void UpdatePopHandler::Awake() {
    Instance = this;
    gameObject().engine().DontDestroyOnLoad(&gameObject());
    Close();
}

void UpdatePopHandler::Open() {
    if (auto* canvas = gameObject().GetComponent<engine::Canvas>()) {
        canvas->SetEnabled(true);
    }
    if (auto* anims = gameObject().GetComponent<ButtonAnims>()) {
        anims->CallAllAnims();
    }
}

void UpdatePopHandler::Close() {
    if (auto* canvas = gameObject().GetComponent<engine::Canvas>()) {
        canvas->SetEnabled(false);
    }
}

bool UpdatePopHandler::IsShown() const {
    const auto* canvas = gameObject().GetComponent<engine::Canvas>();
    // An enabled canvas under an inactive parent does not count as shown.
    return canvas && canvas->enabled() && gameObject().activeInHierarchy();
}

void UpdatePopHandler::UpdateClick() {
    const std::string page = AdContent::Addresses().StorePageOf(engine::Platform::identifier());
    auto* links = gameObject().engine().GetModule<engine::LinkOpener>();
    // Without a page or a link opener the click only logs a warning.
    if (page.empty() || !links) {
        engine::Log("ads")->warn("no store page to open for the update");
        return;
    }
    links->Open(page);
}

void UpdatePopHandler::OnButtonClick(const std::string& command) {
    if (command == "UpdateClick") {
        UpdateClick();
    } else if (command == "BTN_BACK") {
        Close();
    }
}
