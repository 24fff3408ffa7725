/*
 * Runs the countdown of a run, shows it as minutes and seconds and blinks it in its last five
 * seconds. Update takes the frame time off mf_LevelCompleteTimer only while isTimmerUpdate is set
 * and the state is GamePlay, then redraws through Show. Once the time drops below zero, the run
 * policy decides whether GamePlayManager fails the run or the clock is refilled.
 */
#include "run/game_timer_handler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "engine/ui/text.h"
#include "run/game_play_manager.h"
#include "run/run_policy.h"

// GameTimerHandler --------------------------------------------------------------------------------------

engine::Ref<GameTimerHandler> GameTimerHandler::_instance;

GameTimerHandler* GameTimerHandler::Instance() {
    return engine::FindInstance(_instance);
}

void GameTimerHandler::Awake() {
    _instance = this;
}

void GameTimerHandler::Start() {
    Show();
}

std::string GameTimerHandler::Format(float secondsLeft) {
    // Rounding up keeps 00:00 for when the time is really gone: 0.2 s shows 00:01, 59.2 s shows
    // 01:00, and negative values show 00:00.
    const int whole = std::max(0, static_cast<int>(std::ceil(secondsLeft)));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
    return text;
}

void GameTimerHandler::Show() {
    const int whole = std::max(0, static_cast<int>(std::ceil(mf_LevelCompleteTimer)));
    min = whole / 60;
    sec = whole % 60;
    if (auto* text = gameObject().GetComponent<engine::Text>()) {
        text->text = Format(mf_LevelCompleteTimer);
    }
}

void GameTimerHandler::UpdateTime(int timeToChange) {
    mf_LevelCompleteTimer = static_cast<float>(timeToChange);
    Show();
}

void GameTimerHandler::makefail() {
    if (auto* gpm = GamePlayManager::Instance()) {
        gpm->OnLevelFailed();
    }
}

void GameTimerHandler::Update() {
    if (!isTimmerUpdate || GlobalVariables::mGameState != eGAME_STATE::GamePlay) {
        return;
    }
    mf_LevelCompleteTimer -= engine::Time::deltaTime();
    if (mf_LevelCompleteTimer < 0.0f) {
        if (RunPolicy::Current().TimeUpFailsRun()) {
            if (auto* gpm = GamePlayManager::Instance()) {
                // Must be set before makefail, because OnLevelFailed reads it to show the time-up
                // text and to pass over the crash offer.
                gpm->mb_isTimeUp = true;
            }
            makefail();
            isTimmerUpdate = false;
        } else {
            mf_LevelCompleteTimer = 1600.0f;
        }
    }
    auto* text = gameObject().GetComponent<engine::Text>();
    if (mf_LevelCompleteTimer <= 5.0f && isTimmerUpdate) {
        isColorChange = true;
        _fColorChnageTimeCu += engine::Time::deltaTime();
        // Both values default to 1 second, so the first alert frame already changes the colour.
        if (_fColorChnageTimeCu >= _fColorChnageTime) {
            if (text) {
                text->color = colorVal == 0 ? AlertColor : BaseColor;
            }
            // Keep the overshoot so the blink holds its beat at a low frame rate.
            _fColorChnageTimeCu =
                std::clamp(_fColorChnageTimeCu - _fColorChnageTime, 0.0f, engine::Time::deltaTime());
            colorVal = 1 - colorVal;
        }
    } else if (isColorChange && mf_LevelCompleteTimer > 5.0f) {
        isColorChange = false;
        if (text) {
            text->color = BaseColor;
        }
    }
    Show();
}
