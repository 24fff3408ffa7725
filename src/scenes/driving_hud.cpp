#include "scenes/driving_hud.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "run/game_timer_handler.h"
#include "run/instruction_trigger_script.h"
#include "scenes/button_targets.h"
#include "scenes/ui_layout.h"
#include "world/train_break_script.h"

namespace {

/// A hold control: the script hears the press and the release.
void HoldToBrake(engine::Button& button, TrainBreakScript* script) {
    button.onPointerDown.push_back([ref = engine::Ref<TrainBreakScript>(script)] {
        if (ref) {
            ref->UseBreak();
        }
    });
    button.onPointerUp.push_back([ref = engine::Ref<TrainBreakScript>(script)] {
        if (ref) {
            ref->PostBreak();
        }
    });
}

} // namespace

void BuildDrivingHud(UiBuilder& ui, RunKind run) {
    LayoutWiring wiring;
    wiring.run = LayoutRunName(run);
    wiring.targets = GameplayButtonTargets();
    // The reverse button's script learns about the indicator, which the layout places after it.
    TrainBreakScript* reverseScript = nullptr;
    wiring.onBuilt = {
        {"HornButton",
         [](engine::GameObject& o) {
             auto* horn = o.GetComponent<engine::Button>();
             auto* check = o.AddComponent<HornCheckScript>();
             horn->onPointerDown.push_back([ref = engine::Ref<HornCheckScript>(check)] {
                 if (ref) {
                     ref->OnPress();
                 }
             });
             horn->onPointerUp.push_back([ref = engine::Ref<HornCheckScript>(check)] {
                 if (ref) {
                     ref->OnRelease();
                 }
             });
         }},
        {"BrakeButton",
         [](engine::GameObject& o) {
             HoldToBrake(*o.GetComponent<engine::Button>(), o.AddComponent<TrainBreakScript>());
         }},
        {"ReverseButton",
         [&reverseScript](engine::GameObject& o) {
             reverseScript = o.AddComponent<TrainBreakScript>();
             reverseScript->isReverse = true;
             reverseScript->_buttonFace = o.GetComponentInChildren<engine::Image>();
             HoldToBrake(*o.GetComponent<engine::Button>(), reverseScript);
         }},
        {"ReverseIndicator",
         [&reverseScript](engine::GameObject& o) {
             if (reverseScript) {
                 reverseScript->reverseIndication = &o;
             }
         }},
        {"DirectionChangeSlider",
         [](engine::GameObject& o) {
             o.AddComponent<TrainDirectionChangeController>();
         }},
        {"Timer",
         [](engine::GameObject& o) {
             o.AddComponent<GameTimerHandler>();
         }},
    };
    BuildUiLayout(ui, ReadContentUiLayout("hud.json"), wiring);
}
