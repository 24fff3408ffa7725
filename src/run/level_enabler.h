#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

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
    /// A button command sent to the enabler; the rows of RunCommands() say what it does.
    void OnButtonClick(const std::string& _str);
    void dolleractive();
    void showToast();

private:
    static engine::Ref<LevelEnabler> _mee;
};
