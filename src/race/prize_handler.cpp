/*
 * Shows the chosen race's prize and spins a picture until ShowAI_Image stops it and swaps in the
 * selected train. Start fills in the prize once, so GameManager::pathIndex must be set before
 * then.
 */
#include "race/prize_handler.h"

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "state/game_manager.h"
#include "state/global_variables.h"
#include "ui_kit/text_util.h"

engine::Ref<PrizeHandler> PrizeHandler::_instance;

PrizeHandler* PrizeHandler::Instace() {
    return _instance.get();
}

void PrizeHandler::Awake() {
    // A later handler leaves the first in place while that one still exists.
    if (!_instance) {
        _instance = this;
    }
}

void PrizeHandler::Start() {
    // Without a game manager, or with an index outside its prize list, the screen shows 0.
    int prize = 0;
    if (auto* gm = GameManager::Instance();
        gm && GameManager::pathIndex >= 0 && GameManager::pathIndex < static_cast<int>(gm->Prize.size())) {
        prize = gm->Prize[static_cast<size_t>(GameManager::pathIndex)];
    }
    if (!prizeText) {
        prizeText = gameObject().GetComponent<engine::Text>();
    }
    SetText(prizeText, std::to_string(prize));
}

void PrizeHandler::Update() {
    if (!spinning_ || !player) {
        return;
    }
    glm::vec3 e = player->transform().localEulerAngles();
    // Scaling by frame time keeps the speed even: at 90 degrees per second, a 0.02 second frame
    // turns 1.8 degrees.
    e.z -= spinDegreesPerSecond * engine::Time::deltaTime();
    player->transform().SetLocalEulerAngles(e);
}

void PrizeHandler::ShowAI_Image() {
    spinning_ = false;
    if (!player) {
        return;
    }
    // The spin stops at an arbitrary angle, so the train picture is set upright.
    player->transform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    if (auto* rect = player->gameObject().GetComponent<engine::RectTransform>()) {
        rect->sizeDelta = {500.0f, 500.0f};
    }
    const int train = GlobalVariables::i_CurrentTrainSelected;
    // A train number without a picture keeps the current one.
    if (train >= 0 && train < static_cast<int>(trainsTexture.size())) {
        player->sprite = trainsTexture[static_cast<size_t>(train)];
    }
}
