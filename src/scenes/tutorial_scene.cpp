/*
 * Sets up the tutorial as a campaign run whose level data, track string and instruction points are
 * adjusted from tutorial.json. The current level is set before BuildGameplay runs, and the objects
 * named LevelData and Track are looked up afterwards, because they are found by name in the scene
 * it has built. The section it returns is what the instruction volumes are measured along and
 * attached to. The instruction panel comes last, from its own interface layout, with hooks that
 * add behaviours to elements as they are built. A missing object or a misplaced volume is skipped,
 * so the rest of the scene still gets built.
 */
#include "scenes/tutorial_scene.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/expect.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "run/instruction_handler.h"
#include "run/instruction_trigger_script.h"
#include "run/level_data.h"
#include "scenes/button_targets.h"
#include "scenes/gameplay_setup.h"
#include "scenes/ui_layout.h"
#include "state/global_variables.h"
#include "ui_kit/move_ui_base.h"
#include "ui_kit/ui_builder.h"
#include "world/level_manager.h"
#include "world/track_builder.h"

namespace {

constexpr float kVolumeDepth = 4.0f;

// Compares the whole name, case included, with each entry in turn. Anything else, the empty string
// of an entry with no kind included, gives nullopt, which the caller reports with the entry's
// number.
std::optional<e_INSTRUCTION_TRIGGER> TriggerNamed(const std::string& name) {
    using T = e_INSTRUCTION_TRIGGER;
    static const std::pair<const char*, T> kNames[] = {
        {"SpeedTrigger", T::SpeedTrigger},
        {"ChangeDirectionLeft_Trigger", T::ChangeDirectionLeft_Trigger},
        {"ChangeDirectionRight_Trigger", T::ChangeDirectionRight_Trigger},
        {"HornTrigger", T::HornTrigger},
        {"StationStopTrigger", T::StationStopTrigger},
        {"AITrainSignalTrigger", T::AITrainSignalTrigger},
    };
    for (const auto& [text, trigger] : kNames) {
        if (name == text) {
            return trigger;
        }
    }
    return std::nullopt;
}

// The overlay and the hand are drawn over the driving controls, so their images must not catch the
// touches meant for the buttons beneath. An object without an image is left as it is.
void PassThrough(engine::GameObject& o) {
    if (auto* image = o.GetComponent<engine::Image>()) {
        image->raycastTarget = false;
    }
}

/// Where the hand points for each instruction, next to the control the text is about (the
/// driving interface's layout in hud.json places those controls).
void PlaceHands(InstructionHandler& h) {
    h.AcclerationPos = {-80.0f, 80.0f};      // on the throttle's handle, moving up with the drag
    h.BreakPos = {-1090.0f, 170.0f};         // on the brake button's upper corner
    h.CameraPos = {-70.0f, -70.0f};          // on the camera button's lower corner
    h.HornPos = {990.0f, 150.0f};            // on the horn button's top
    h.SpeedIndicatorPos = {560.0f, -100.0f}; // on the speedometer's lower corner
    h.KMPos = {250.0f, -60.0f};              // beside the distance
    h.TimePos = {430.0f, -60.0f};            // beside the timer
    h.SpeedLimitPos = {-436.0f, 570.0f};     // on the limit board's lower corner
    h.ChangeDirectionPos = {64.0f, 120.0f};
    h.ReversePos = {290.0f, 190.0f};
    h._handTexture[0] = "";
    h._handTexture[1] = "arrow_right";
}

void BuildInstructionPanel(engine::Engine& e) {
    UiBuilder ui(e);
    LayoutWiring wiring;
    wiring.targets = GameplayButtonTargets();
    // The InsHand hook fills this in through a reference. That works because the hooks run inside
    // BuildUiLayout, while this local is still alive.
    InstructionHandler* handler = nullptr;
    wiring.onBuilt = {
        {"InsOverlay",
         [](engine::GameObject& o) {
             PassThrough(o);
         }},
        {"InsHand",
         [&handler](engine::GameObject& o) {
             PassThrough(o);
             handler = o.AddComponent<InstructionHandler>();
             PlaceHands(*handler);
         }},
        {"TutorialComplete",
         [](engine::GameObject& panel) {
             auto* entry = panel.AddComponent<MoveUIBase>();
             entry->popup = true;
             entry->time = 0.3f;
             entry->effectType = engine::EaseType::OutBack;
         }},
    };
    BuildUiLayout(ui, ReadContentUiLayout("tutorial.json"), wiring);
    // Still null when the layout failed to load or has no InsHand. The overlay is looked up after
    // the whole layout is built, so it does not matter which of the two the file lists first.
    if (handler) {
        if (engine::GameObject* overlay = e.Find("InsOverlay")) {
            handler->_transpTexture = overlay->GetComponent<engine::Image>();
        }
    }
}

void AddInstructionVolumes(engine::Engine& e, const TrackBuilder::BuiltSection& first,
                           const nlohmann::json& volumes) {
    // Without a first section there is nothing to measure along or attach to, so no volume is
    // made, while the scene goes on to build its panel.
    if (!engine::Expect(first.root, "game", "the tutorial line's first section was not built")) {
        return;
    }
    TrackBuilder builder(e);
    // Counts entries from 0 and moves on for refused ones too, so the number in the log is the
    // entry's place in the file's list.
    int number = 0;
    for (const nlohmann::json& v : volumes) {
        const std::string kind = v.value("kind", "");
        const auto trigger = TriggerNamed(kind);
        const double at = v.value("at", 0.0);
        // The content rules only cap the distance at the longest section allowed; this checks it
        // against the section really built. Both ends count as on the line: with a length of 500,
        // a volume at 500 is kept and one at 501 is logged and skipped.
        if (!trigger || at < 0.0 || at > first.length) {
            engine::Log("game")->error("tutorial.json: volume {} ('{}' at {} m) is not on the line", number,
                                       kind, at);
            ++number;
            continue;
        }
        engine::GameObject* volume =
            builder.AddTrigger(&first.root->transform(), TrackBuilder::PoseAlong(first, at), kVolumeDepth,
                               "Instruction_" + kind, at);
        volume->AddComponent<InstructionTriggerScript>()->mTriggerState = *trigger;
        ++number;
    }
}

} // namespace

std::span<const content::Rule> TutorialContentRules() {
    using content::Type;
    // Static because the returned span points into this array and is used after the function has
    // returned.
    static const content::Rule kRules[] = {
        {"/level_string", Type::Text, 1, 256, true},
        {"/volumes", Type::List, 0, 16},
        {"/volumes/*", Type::Record},
        {"/volumes/*/kind", Type::Text, 1, 40, true},
        {"/volumes/*/at", Type::Number, 0, TrackBuilder::kMaxSectionLength, true},
    };
    return kRules;
}

void BuildTutorialScene(engine::Engine& e) {
    const content::Document doc = content::Load("tutorial.json", TutorialContentRules());
    // The tutorial plays as the first level would, on its own line.
    GlobalVariables::iCurrentLevel = 1;
    const TrackBuilder::BuiltSection first = BuildGameplay(e, RunKind::Campaign);
    if (engine::GameObject* o = e.Find("LevelData")) {
        if (auto* data = o->GetComponent<LevelData>()) {
            data->mi_Level = 1; // what makes the run's controller play the tutorial
        }
    }
    engine::GameObject* track = e.Find("Track");
    if (auto* levels = track ? track->GetComponent<levelManager>() : nullptr) {
        const std::string line = doc.json.value("level_string", std::string("ts0"));
        // Each entry gets the same line, so the tutorial's track is the one named in the file
        // whichever entry is read.
        for (std::string& level : levels->levelString) {
            level = line;
        }
    }
    AddInstructionVolumes(e, first, doc.json.value("volumes", nlohmann::json::array()));
    BuildInstructionPanel(e);
}
