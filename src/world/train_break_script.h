#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Image;
} // namespace engine

/// The brake button and the reverse button (told apart by `isReverse`).
class TrainBreakScript : public engine::Behaviour {
public:
    static TrainBreakScript* Instance();

    bool isReverse = false;                                        // scene
    std::string ReverseButtons[2] = {"reverse_on", "reverse_off"}; // scene: [0] reversing, [1] forward
    engine::Ref<engine::Image> _buttonFace;                        // the image that shows ReverseButtons
    engine::Ref<engine::GameObject> reverseIndication;             // scene
    static bool waitForbreak;

    void Awake() override;
    void Start() override;

    void UseBreak();
    void PostBreak();
    void UseAIBreak();
    void PostAIBreak();
    void pickup();

private:
    void ShowFace(int index);
    static engine::Ref<TrainBreakScript> _instance;
};

/// Makes the branch-choice slider spring back to the centre when it is let go.
class TrainDirectionChangeController : public engine::Behaviour {
public:
    void Start() override;
};
