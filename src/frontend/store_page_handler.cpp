#include "frontend/store_page_handler.h"

#include "engine/core/expect.h"
#include "engine/core/game_object.h"
#include "engine/core/instance_slot.h"
#include "engine/core/routine.h"
#include "engine/ui/text.h"
#include "frontend/menu_page_parts.h"
#include "frontend/ui_handler.h"
#include "state/prefs.h"
#include "state/process_state.h"
#include "state/progress.h"

engine::Ref<StorePageHandler> StorePageHandler::_instance;
int StorePageHandler::Random = 0;

namespace {
const ProcessState::Group kStorePageHandlerState{"StorePageHandler",
                                                 ProcessState::StartValues(StorePageHandler::Random)};
} // namespace

StorePageHandler* StorePageHandler::Instance() {
    return engine::FindInstance(_instance);
}

void StorePageHandler::Start() {
    ShowCoins();
    if (Random >= static_cast<int>(AllAnims.size())) {
        Random = 0;
    }
    for (size_t i = 0; i < AllAnims.size(); ++i) {
        if (AllAnims[i]) {
            AllAnims[i]->SetActive(static_cast<int>(i) == Random);
        }
    }
    ++Random;
}

void StorePageHandler::OnEnable() {
    ShowCoins();
}

void StorePageHandler::ShowCoins() {
    if (_totalCoins) {
        _totalCoins->text = std::to_string(progress::Balance());
    }
}

void StorePageHandler::OnClick(const std::string& _click) {
    StartRoutine(
        AfterMenuClick(MenuNavigationTime(), [self = engine::Ref<StorePageHandler>(this), click = _click] {
            if (self) {
                self->OnClickComplete(click);
            }
        }));
}

void StorePageHandler::OnClickComplete(const std::string& _click) {
    UIHandler* pages = UIHandler::Instance();
    if (!engine::Expect(pages, "game", "the store page's scene has no page switcher (UIHandler)")) {
        return;
    }
    if (_click == "BTN_HOME") {
        pages->RequestToEnableObject(UIHandler::MainMenu);
    } else if (_click == "BTN_BACK") {
        pages->RequestToEnableObject(pages->previousPage);
    }
}
