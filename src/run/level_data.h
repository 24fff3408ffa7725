#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

/// The scene's tuning record: level number (1 marks the tutorial), coin reward per star count,
/// endless-mode time per track section.
class LevelData : public engine::Behaviour {
public:
    static LevelData* Instance();

    std::vector<int> mf_TimeInSec;
    int mi_Level = 2;
    int mi_NoOfStops = 0;
    int _iMaximumRewards = 1000;
    int _iMaximumXPToGainForRewards = 0;
    int mi_CoinReward1 = 0, mi_CoinReward2 = 0, mi_CoinReward3 = 0;

    void Awake() override;
    /// Seconds allowed for pattern `id` (0 when the table has no entry).
    int TimeForPattern(int id) const;
};

/// Holds the train's direction of travel for the scene and offers the second entry point for
/// button commands.
class LevelEnabler : public engine::Behaviour {
public:
    static int TrainDirection; // 1 forward, -1 reverse
    static bool ReverseDone;   // the reversing train has come to rest
    static LevelEnabler* mee() { return _mee.get(); }

    bool dollerbutonactive = false;
    engine::Ref<engine::GameObject> dollerbutton;

    void Awake() override;
    void Start() override;
    void OnButtonClick(const std::string& _str);
    void dolleractive();
    void showToast();

private:
    static engine::Ref<LevelEnabler> _mee;
};

/// The countdown shown during a run.
class GameTimerHandler : public engine::Behaviour {
public:
    static GameTimerHandler* Instance();

    float mf_LevelCompleteTimer = 0.0f;
    bool isTimmerUpdate = false;
    bool isColorChange = false;
    int colorVal = 0;
    float _fColorChnageTime = 1.0f;
    float _fColorChnageTimeCu = 1.0f;
    glm::vec4 BaseColor{1.0f, 1.0f, 1.0f, 1.0f};   // scene
    glm::vec4 AlertColor{1.0f, 0.2f, 0.2f, 1.0f};  // scene
    int min = 0, sec = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void UpdateTime(int timeToChange);
    void makefail();
    /// Minutes and seconds, each at least two digits, from the seconds left rounded up.
    static std::string Format(float secondsLeft);

private:
    void Show();
    static engine::Ref<GameTimerHandler> _instance;
};
