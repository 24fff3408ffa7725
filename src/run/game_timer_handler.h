#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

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
    glm::vec4 BaseColor{1.0f, 1.0f, 1.0f, 1.0f};  // scene
    glm::vec4 AlertColor{1.0f, 0.2f, 0.2f, 1.0f}; // scene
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
