#include "scenes/driving_hud.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/ad_manager.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "run/game_play_manager.h"
#include "run/game_timer_handler.h"
#include "run/instruction_trigger_script.h"
#include "run/level_enabler.h"
#include "scenes/button_targets.h"
#include "scenes/ui_layout.h"
#include "state/game_manager.h"
#include "state/prefs.h"
#include "state/progress.h"
#include "ui_kit/ui_builder.h"
#include "world/driving_aids.h"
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

/// Into the saved balance (and with it the manager's copy).
void PayCoins(int coins) {
    progress::AddCoins(coins);
    AdManager::ShowToast("+" + std::to_string(coins) + " coins");
}

/// The free-coins button pays through a reward video. The enabler decides whether a press counts
/// (the button is on offer and no popup covers it) and then takes the button away for a while,
/// so only a press it took plays a video, and only a video watched to the end pays.
void PayThroughRewardVideo(engine::Button& button, int coins) {
    std::vector<engine::Button::ClickHandler> send = std::move(button.onClick);
    button.onClick.clear();
    button.onClick.push_back([send = std::move(send), coins](const std::string& command) {
        const engine::Ref<LevelEnabler> enabler(LevelEnabler::mee());
        const bool offered = enabler && enabler->dollerbutonactive;
        for (const auto& handler : send) {
            handler(command);
        }
        if (!offered || !enabler || enabler->dollerbutonactive) {
            return;
        }
        AdManager::ShowRewardVideoWithCallback([coins](bool watched) {
            if (watched) {
                PayCoins(coins);
            }
        });
    });
}

/// The aids' panels sit over the 3D view only; a thumb that lands on one belongs to no control.
void PassThrough(engine::GameObject& o) {
    if (auto* image = o.GetComponent<engine::Image>()) {
        image->raycastTarget = false;
    }
    if (auto* text = o.GetComponent<engine::Text>()) {
        text->raycastTarget = false;
    }
}

/// Hands a built element to the aids behaviour, which the layout places before its elements.
std::function<void(engine::GameObject&)> ToAids(DrivingAids*& aids,
                                                engine::Ref<engine::GameObject> DrivingAids::*slot) {
    return [&aids, slot](engine::GameObject& o) {
        PassThrough(o);
        if (aids) {
            (aids->*slot) = &o;
        }
    };
}
std::function<void(engine::GameObject&)> ToAids(DrivingAids*& aids,
                                                engine::Ref<engine::Text> DrivingAids::*slot) {
    return [&aids, slot](engine::GameObject& o) {
        if (aids) {
            (aids->*slot) = o.GetComponent<engine::Text>();
        }
    };
}

/// A one-line note while progress is not being saved (a read-only or busy save file, a full disk),
/// so the player learns it before driving a run that will not count, and for the whole session
/// after a damaged save file was put aside. It follows the store's Notice(): the note appears when
/// saving stops and goes when it works again.
class SaveNotice : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> text;

    void Update() override {
        // The store keeps the reason under a lock; twice a second is soon enough for a note.
        if (framesUntilCheck_-- > 0) {
            return;
        }
        framesUntilCheck_ = 30;
        const std::string problem = engine::SettingsStore::Current().Notice();
        if (text && text->text != problem) {
            text->text = problem;
        }
        if (panel && panel->activeSelf() != !problem.empty()) {
            panel->SetActive(!problem.empty());
        }
    }

private:
    int framesUntilCheck_ = 0;
};

} // namespace

namespace {

/// The endless run's coins on its HUD, as the rules pay and cost them.
class RunCoinsReadout : public engine::Behaviour {
public:
    void Update() override {
        const GamePlayManager* run = GamePlayManager::Instance();
        auto* text = gameObject().GetComponent<engine::Text>();
        if (!run || !text || (shown_ && *shown_ == run->InGameCoins)) {
            return;
        }
        shown_ = run->InGameCoins;
        text->text = std::to_string(*shown_);
    }

private:
    std::optional<int> shown_;
};

} // namespace

void AddSaveNotice(UiBuilder& ui, float fromBottom) {
    engine::GameObject* canvas = ui.Canvas("SaveNoticeCanvas", 5);
    engine::GameObject* panel =
        ui.Panel(canvas, "SaveNotice", {{0.5f, 0.0f}, {0.0f, fromBottom}, {760.0f, 44.0f}},
                 {0.12f, 0.16f, 0.22f, 0.88f}, 16.0f);
    engine::Text* text = ui.Label(panel, "SaveNoticeText", {{0.5f, 0.5f}, {0.0f, 0.0f}, {730.0f, 36.0f}}, "",
                                  20.0f, {0.97f, 0.78f, 0.25f, 1.0f});
    PassThrough(*panel);
    PassThrough(text->gameObject());
    auto* notice = canvas->AddComponent<SaveNotice>();
    notice->panel = panel;
    notice->text = text;
    notice->Update();
}

namespace {

/// What a race's screen leaves out: it is decided at the finish, not by a clock, and pays only
/// its prize, so the campaign's free coins have no place on it.
bool LeftOutOfRace(const LayoutElement& element) {
    return element.name == "FreeCoins" || element.name == "Timer" || element.name == "TimerPanel";
}

} // namespace

void BuildDrivingHud(UiBuilder& ui, RunKind run) {
    UiLayout layout = ReadContentUiLayout("hud.json");
    if (run == RunKind::Race) {
        std::erase_if(layout.elements, LeftOutOfRace);
    }
    const auto freeCoins = std::find_if(layout.elements.begin(), layout.elements.end(),
                                        [](const LayoutElement& e) { return e.name == "FreeCoins"; });
    const int freeCoinsPay = freeCoins == layout.elements.end() ? 0 : freeCoins->coins;
    LayoutWiring wiring;
    wiring.run = LayoutRunName(run);
    wiring.targets = GameplayButtonTargets();
    // The reverse button's script learns about the indicator, which the layout places after it.
    TrainBreakScript* reverseScript = nullptr;
    DrivingAids* aids = nullptr;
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
        {"RunCoins",
         [](engine::GameObject& o) {
             o.AddComponent<RunCoinsReadout>();
         }},
        {"FreeCoins",
         [freeCoinsPay](engine::GameObject& o) {
             if (auto* button = o.GetComponent<engine::Button>()) {
                 PayThroughRewardVideo(*button, freeCoinsPay);
             }
         }},
        {"DrivingAids",
         [&aids](engine::GameObject& o) {
             PassThrough(o);
             aids = o.AddComponent<DrivingAids>();
         }},
        {"NextStopPanel", ToAids(aids, &DrivingAids::nextStopPanel)},
        {"NextStopText", ToAids(aids, &DrivingAids::nextStopText)},
        {"AidWarning", ToAids(aids, &DrivingAids::warningPanel)},
        {"AidWarningText", ToAids(aids, &DrivingAids::warningText)},
        {"BranchLeftHint", ToAids(aids, &DrivingAids::branchLeft)},
        {"BranchRightHint", ToAids(aids, &DrivingAids::branchRight)},
        {"BranchHintPanel", ToAids(aids, &DrivingAids::branchPanel)},
        {"BranchHintText", ToAids(aids, &DrivingAids::branchText)},
    };
    BuildUiLayout(ui, layout, wiring);
    AddSaveNotice(ui);
}
