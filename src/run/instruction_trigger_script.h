#pragma once

#include "engine/core/behaviour.h"
#include "state/global_variables.h"

/// On a tutorial trigger volume: which instruction the volume brings up.
class InstructionTriggerScript : public engine::Behaviour {
public:
    e_INSTRUCTION_TRIGGER mTriggerState = e_INSTRUCTION_TRIGGER::NoTrigger;
};

/// On the horn button: while it is held the horn sounds and every frame offers the horn reward.
class HornCheckScript : public engine::Behaviour {
public:
    bool isHornClick = false;

    void OnPress();
    void OnRelease();
    void Update() override;
};
