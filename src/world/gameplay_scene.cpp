/*
 * Builds the whole driving scene in code, for the campaign or for the endless mode, with one flag
 * choosing between them. The order runs from shared state and level data through the track, the
 * train's start, the camera and the interface to the train manager, which is handed the start, the
 * camera and the still inactive controller. Most buttons send a command string to whichever
 * controller exists when they are pressed, while the horn, brake and reverse buttons drive a
 * script on the button itself. The scenes are offered to the engine by name, each with a function
 * that builds it.
 */
#include "world/gameplay_scene.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_module.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/primitives.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "frontend/levelselection_new.h"
#include "frontend/sound_controller.h"
#include "run/game_play_manager.h"
#include "run/instruction_trigger_script.h"
#include "run/game_timer_handler.h"
#include "run/level_data.h"
#include "run/level_enabler.h"
#include "state/game_random.h"
#include "state/global_variables.h"
#include "state/scene_registry.h"
#include "ui_kit/ui_builder.h"
#include "world/camera_smooth_follow.h"
#include "world/level_manager.h"
#include "world/pattern_manager.h"
#include "world/route_marker.h"
#include "world/track_builder.h"
#include "world/train_break_script.h"
#include "world/train_collision_handler.h"
#include "world/train_factory.h"
#include "world/train_manager.h"
#include "world/weather_effect.h"
#include "world/world_visuals.h"

namespace {

const glm::vec4 kPanel{0.08f, 0.1f, 0.14f, 0.7f};
const glm::vec4 kButton{0.16f, 0.2f, 0.28f, 0.88f};
const glm::vec4 kBrake{0.75f, 0.16f, 0.14f, 0.92f};
const glm::vec4 kGo{0.18f, 0.55f, 0.25f, 0.92f};
const glm::vec4 kGold{1.0f, 0.82f, 0.25f, 1.0f};

/// Button commands go to the controller, found when the button is pressed (it starts inactive).
std::function<void(const std::string&)> ToController() {
    // Nothing is captured, so the handler can be made before the controller exists; a press with
    // no controller present does nothing.
    return [](const std::string& command) {
        if (auto* gpm = GamePlayManager::Instance()) {
            gpm->OnButtonClick(command);
        }
    };
}

// The same late lookup for the level enabler, which handles the step to the next level.
std::function<void(const std::string&)> ToLevelEnabler() {
    return [](const std::string& command) {
        if (auto* enabler = LevelEnabler::mee()) {
            enabler->OnButtonClick(command);
        }
    };
}

// Each layout reads as anchor, offset and size: {1, 0} is the bottom right corner and {0, 1} the
// top left, so offsets from a right or top edge are negative. The campaign flag only affects the
// information panel.
void BuildDrivingInterface(UiBuilder& ui, bool campaign) {
    engine::GameObject* hud = ui.Canvas("GamePlayUICanvas", 0);

    // Right thumb: the throttle, a tall slider from 0 to full.
    engine::GameObject* throttleBack = ui.Panel(hud, "ThrottlePanel", {{1, 0}, {-40, 40}, {130, 430}}, kPanel, 30);
    ui.Label(throttleBack, "ThrottleLabel", {{0.5f, 1}, {0, -22}, {130, 30}}, "POWER", 20);
    ui.Slider(hud, "Accelerometer", {{1, 0}, {-65, 70}, {80, 340}}, 0.0f, 1.0f, true);
    // The horn has no command or handler, because it matters how long it is held: press and
    // release go separately to the script added below.
    engine::Button* horn = ui.Button(hud, "HornButton", {{1, 0}, {-200, 60}, {120, 120}}, "", nullptr, "horn", "HORN", kButton);
    auto* hornCheck = horn->gameObject().AddComponent<HornCheckScript>();
    // The callback holds a Ref and tests it, so an event that comes when the script is no longer
    // there is ignored.
    horn->onPointerDown.push_back([ref = engine::Ref<HornCheckScript>(hornCheck)] { if (ref) ref->OnPress(); });
    horn->onPointerUp.push_back([ref = engine::Ref<HornCheckScript>(hornCheck)] { if (ref) ref->OnRelease(); });

    // Left thumb: brake and reverse, held while pressed.
    engine::Button* brake = ui.Button(hud, "BrakeButton", {{0, 0}, {40, 50}, {170, 170}}, "", nullptr, "brake", "BRAKE", kBrake);
    // UseBreak starts on the press and PostBreak follows on the release; a press wired without its
    // release would leave the brake applied.
    auto* brakeScript = brake->gameObject().AddComponent<TrainBreakScript>();
    brake->onPointerDown.push_back([ref = engine::Ref<TrainBreakScript>(brakeScript)] { if (ref) ref->UseBreak(); });
    brake->onPointerUp.push_back([ref = engine::Ref<TrainBreakScript>(brakeScript)] { if (ref) ref->PostBreak(); });
    engine::Button* reverse = ui.Button(hud, "ReverseButton", {{0, 0}, {230, 50}, {120, 120}}, "", nullptr, "reverse", "REVERSE", kButton);
    auto* reverseScript = reverse->gameObject().AddComponent<TrainBreakScript>();
    // Brake and reverse share one script class, and this flag is what tells them apart.
    reverseScript->isReverse = true;
    reverseScript->_buttonFace = reverse->gameObject().GetComponentInChildren<engine::Image>();
    engine::GameObject* indicator = ui.Panel(hud, "ReverseIndicator", {{0, 0}, {240, 180}, {100, 36}}, kBrake, 18);
    ui.Label(indicator, "ReverseIndicatorText", {{0.5f, 0.5f}, {0, 0}, {100, 36}}, "REVERSE", 18);
    // Starts hidden and is handed to the reverse script, which gets the reference even though the
    // object is inactive.
    indicator->SetActive(false);
    reverseScript->reverseIndication = indicator;
    reverse->onPointerDown.push_back([ref = engine::Ref<TrainBreakScript>(reverseScript)] { if (ref) ref->UseBreak(); });
    reverse->onPointerUp.push_back([ref = engine::Ref<TrainBreakScript>(reverseScript)] { if (ref) ref->PostBreak(); });

    // Bottom middle: the branch choice, springing back to the centre.
    ui.Panel(hud, "DirectionPanel", {{0.5f, 0}, {0, 30}, {420, 90}}, kPanel, 40);
    ui.Label(hud, "DirectionLeft", {{0.5f, 0}, {-240, 60}, {60, 40}}, "<", 34);
    ui.Label(hud, "DirectionRight", {{0.5f, 0}, {240, 60}, {60, 40}}, ">", 34);
    // Runs from -1 to 1 so that the centre, 0, means no branch chosen, unlike the throttle's 0 to
    // 1.
    engine::Slider* branch = ui.Slider(hud, "DirectionChangeSlider", {{0.5f, 0}, {0, 45}, {360, 60}}, -1.0f, 1.0f, false);
    branch->gameObject().AddComponent<TrainDirectionChangeController>();

    // Top middle: speedometer with the limit beside it, the timer.
    engine::GameObject* speedo = ui.Panel(hud, "Speedometer", {{0.5f, 1}, {-40, -20}, {200, 110}}, kPanel, 24);
    ui.Label(speedo, "SpeedText", {{0.5f, 0.5f}, {0, 10}, {200, 70}}, "0", 64);
    ui.Label(speedo, "SpeedUnit", {{0.5f, 0}, {0, 16}, {200, 24}}, "SPEED", 18, {0.8f, 0.85f, 0.9f, 1});
    // Board, ring and face are nested squares with a corner radius of half their size (90 and 45,
    // 76 and 38, 60 and 30), which makes them circles. The red ring shows (76 - 60) / 2 = 8 wide.
    // A new size needs a new radius.
    engine::GameObject* limit = ui.Panel(hud, "LimitBoard", {{0.5f, 1}, {110, -30}, {90, 90}}, {0.95f, 0.95f, 0.95f, 0.95f}, 45);
    ui.Panel(limit, "LimitRing", {{0.5f, 0.5f}, {0, 0}, {76, 76}}, {0.85f, 0.12f, 0.1f, 1.0f}, 38);
    ui.Panel(limit, "LimitFace", {{0.5f, 0.5f}, {0, 0}, {60, 60}}, {0.97f, 0.97f, 0.97f, 1.0f}, 30);
    ui.Label(limit, "MaxSpeedText", {{0.5f, 0.5f}, {0, 0}, {70, 50}}, "60", 32, {0.1f, 0.1f, 0.1f, 1});
    engine::Text* timer = ui.Label(hud, "Timer", {{0.5f, 1}, {-250, -40}, {150, 50}}, "00:00", 38);
    // The timer component sits on the label object itself, so the two live and die together.
    timer->gameObject().AddComponent<GameTimerHandler>();
    ui.Label(hud, "WarningText", {{0.5f, 0.5f}, {0, 60}, {900, 60}}, "", 44);

    // Top left: distance, stops, points and stars.
    engine::GameObject* info = ui.Panel(hud, "InfoPanel", {{0, 1}, {20, -20}, {300, campaign ? 150 : 70}}, kPanel, 18);
    ui.Label(info, "KM-Dist", {{0, 1}, {15, -12}, {270, 44}}, "0.00", 34);
    ui.Label(info, "KMUnit", {{1, 1}, {-10, -20}, {60, 30}}, "km", 22, {0.8f, 0.85f, 0.9f, 1});
    // In the endless mode these labels and stars are not created at all, so code that looks for
    // them by name must cope with finding nothing.
    if (campaign) {
        ui.Label(info, "AllStopsText", {{0, 1}, {15, -60}, {140, 40}}, "0/0", 28);
        ui.Label(info, "StopsLabel", {{0, 1}, {110, -62}, {140, 36}}, "stops", 20, {0.8f, 0.85f, 0.9f, 1});
        ui.Label(info, "XPGained", {{0, 1}, {15, -102}, {140, 40}}, "0", 28, kGold);
        ui.Label(info, "XPLabel", {{0, 1}, {110, -104}, {60, 36}}, "XP", 20, {0.8f, 0.85f, 0.9f, 1});
        for (int i = 0; i < 3; ++i) {
            // Offsets from the right edge are -100, -68 and -36, which leaves a gap of 2 between
            // stars 30 wide. They start hidden.
            engine::GameObject* star = ui.Panel(info, "Star" + std::to_string(i + 1), {{1, 1}, {-100 + 32.0f * i, -100}, {30, 30}}, kGold);
            star->GetComponent<engine::Image>()->sprite = "star";
            star->SetActive(false);
        }
    }

    // Top right: camera, lights, pause.
    ui.Button(hud, "CameraButton", {{1, 1}, {-20, -20}, {90, 90}}, "CameraButton", ToController(), "camera", "", kButton);
    ui.Button(hud, "LightButton", {{1, 1}, {-120, -20}, {90, 90}}, "Light", ToController(), "light", "", kButton);
    ui.Button(hud, "PauseButton", {{1, 1}, {-220, -20}, {90, 90}}, "PauseButton", ToController(), "pause", "", kButton);
}

// Each popup is given its own number, from 20 to 26, all above the 0 of the driving interface.
// Labels created with an empty text or "0" are placeholders for results known only at the end of a
// run.
void BuildPopups(UiBuilder& ui) {
    // Level complete.
    engine::GameObject* lc = ui.Popup("LevelComplete", 20, "LEVEL COMPLETE", {620, 460});
    for (int i = 0; i < 3; ++i) {
        // Centred at -110, 0 and 110. In contrast to the small stars of the information panel,
        // these are left active here.
        engine::GameObject* star = ui.Panel(lc, "LC_Star" + std::to_string(i + 1), {{0.5f, 1}, {-110 + 110.0f * i, -130}, {90, 90}}, kGold);
        star->GetComponent<engine::Image>()->sprite = "star";
    }
    ui.Label(lc, "LC_XPLabel", {{0.5f, 0.5f}, {-120, -10}, {200, 40}}, "Points", 26);
    ui.Label(lc, "LC_XPEarned", {{0.5f, 0.5f}, {120, -10}, {200, 40}}, "", 30, kGold);
    ui.Label(lc, "LC_RewardLabel", {{0.5f, 0.5f}, {-120, -50}, {200, 40}}, "Coins", 26);
    ui.Label(lc, "LC_RewardEarned", {{0.5f, 0.5f}, {120, -50}, {200, 40}}, "", 30, kGold);
    ui.Label(lc, "_LC_Distance", {{0.5f, 0.5f}, {0, -90}, {300, 40}}, "", 26);
    // The "Retry" and "Home" commands are used by the complete, failed and pause popups alike, so
    // the command alone does not tell the controller which popup it came from.
    ui.Button(lc, "LC_Retry", {{0.5f, 0}, {-190, 30}, {160, 70}}, "Retry", ToController(), "", "Retry", kButton);
    ui.Button(lc, "LC_Home", {{0.5f, 0}, {0, 30}, {160, 70}}, "Home", ToController(), "", "Home", kButton);
    // The only button here that goes to the level enabler instead of the controller.
    ui.Button(lc, "LC_Next", {{0.5f, 0}, {190, 30}, {160, 70}}, "NextLevel", ToLevelEnabler(), "", "Next", kGo);

    // Level failed.
    engine::GameObject* lf = ui.Popup("LevelFailed", 21, "LEVEL FAILED", {620, 420});
    ui.Label(lf, "LF_Title", {{0.5f, 1}, {0, -110}, {500, 40}}, "", 30, {1.0f, 0.4f, 0.3f, 1});
    ui.Label(lf, "LF_CoinsLabel", {{0.5f, 0.5f}, {-120, 20}, {200, 40}}, "Coins", 26);
    ui.Label(lf, "LF_Coins", {{0.5f, 0.5f}, {120, 20}, {200, 40}}, "0", 30, kGold);
    ui.Label(lf, "LF_DistanceLabel", {{0.5f, 0.5f}, {-120, -20}, {200, 40}}, "Distance", 26);
    ui.Label(lf, "LF_Distance", {{0.5f, 0.5f}, {120, -20}, {200, 40}}, "0", 30);
    ui.Label(lf, "LF_TotalLabel", {{0.5f, 0.5f}, {-120, -60}, {200, 40}}, "Balance", 26);
    ui.Label(lf, "LF_TotalCoins", {{0.5f, 0.5f}, {120, -60}, {200, 40}}, "0", 30, kGold);
    ui.Button(lf, "LF_Retry", {{0.5f, 0}, {-100, 30}, {170, 70}}, "Retry", ToController(), "", "Retry", kGo);
    ui.Button(lf, "LF_Home", {{0.5f, 0}, {100, 30}, {170, 70}}, "Home", ToController(), "", "Home", kButton);

    // Crash: back away after a reward video, or give up.
    engine::GameObject* crash = ui.Popup("LevelCrashed", 22, "CRASH!", {560, 400});
    engine::GameObject* ring = ui.Panel(crash, "CountdownRing", {{0.5f, 0.5f}, {0, 20}, {150, 150}}, kGold, 75);
    // Radial fill lets the disc be drawn as a sector, so it can show time running out; the radius
    // of 75 on a 150 square makes it round.
    ring->GetComponent<engine::Image>()->fillMethod = engine::FillMethod::Radial;
    ui.Label(crash, "CrashHint", {{0.5f, 0.5f}, {0, 20}, {150, 60}}, "Back up?", 26);
    // The command "ReverseBtn" differs from both the object's name and its caption, so changing
    // the caption leaves the behaviour alone.
    ui.Button(crash, "CrashReverse", {{0.5f, 0}, {-110, 30}, {200, 70}}, "ReverseBtn", ToController(), "", "Watch & reverse", kGo);
    ui.Button(crash, "CrashClose", {{0.5f, 0}, {110, 30}, {170, 70}}, "CloseCrash", ToController(), "", "Give up", kBrake);

    // Pause.
    engine::GameObject* pause = ui.Popup("PausePopUp", 23, "PAUSED", {520, 420});
    ui.Button(pause, "PauseResume", {{0.5f, 0.5f}, {0, 40}, {300, 70}}, "Resume", ToController(), "", "Resume", kGo);
    ui.Button(pause, "PauseRetry", {{0.5f, 0.5f}, {-80, -50}, {140, 70}}, "Retry", ToController(), "", "Retry", kButton);
    ui.Button(pause, "PauseHome", {{0.5f, 0.5f}, {80, -50}, {140, 70}}, "Home", ToController(), "", "Home", kButton);
    ui.Button(pause, "Sound", {{0.5f, 0}, {0, 30}, {90, 90}}, "Sound", ToController(), "sound_on", "", kButton);

    // Leaving by the back key.
    engine::GameObject* exitPopup = ui.Popup("ExitCanvas", 24, "LEAVE THE LEVEL?", {560, 300});
    ui.Button(exitPopup, "ExitPlayOn", {{0.5f, 0}, {-110, 40}, {190, 70}}, "PlayOn", ToController(), "", "Keep driving", kGo);
    ui.Button(exitPopup, "ExitExit", {{0.5f, 0}, {110, 40}, {190, 70}}, "Exit", ToController(), "", "Exit", kBrake);

    ui.Popup("RateCanvas", 25, "RATE US", {500, 300});
    ui.Popup("ShareCanvas", 26, "SHARE", {500, 300});
}

/// The scene objects every gameplay scene shares: managers, camera, the train's start.
void BuildGameplay(engine::Engine& e, bool campaign) {
    AddGameManagerObject(e);
    // Static members outlive a scene, so what the last run left in them is cleared before anything
    // new is built.
    TrainCollisionHandler::ResetStatics();
    // Registered ahead of the train manager, which is given train names at the end of this
    // function.
    TrainFactory::RegisterPrefabs(e);
    // The ground height is set only if the engine runs with a physics module; the rest of the
    // scene is built either way.
    if (auto* physics = e.GetModule<engine::PhysicsModule>()) {
        physics->SetGroundHeight(-0.6f);
    }
    e.CreateObject("SoundController")->AddComponent<SoundController>();

    levelManager::LevelMode = campaign;
    // Seeding comes before the track is built, so random choices made from here on start from the
    // scene's seed.
    GameRandom::Seed(GameRandom::sceneSeed);
    GlobalVariables::isMultiPlayerMode = false;
    levelselectionNew& page = levelselectionNew::mee();
    // The current level counts from 1 and the page from 0, so level 1 chooses entry 0. The page is
    // read further down for the reward and the level strings, so the choice has to be made first.
    page.ChooseLevel(GlobalVariables::iCurrentLevel - 1);

    engine::GameObject* levelData = e.CreateObject("LevelData");
    auto* data = levelData->AddComponent<LevelData>();
    // Never below 2: campaign level 1 gives 2 and level 5 gives 5, while the endless mode always
    // uses 2.
    data->mi_Level = campaign ? std::max(2, GlobalVariables::iCurrentLevel) : 2;
    // Grows by 250 per level number: 3 gives 500 + 750 = 1250. The endless mode has no such
    // reward.
    data->_iMaximumRewards = campaign ? 500 + 250 * page.OpenLevelNUm : 0;
    // One entry per known section, 150 seconds each. The campaign keeps these values; the endless
    // branch below replaces them with times worked out from the section lengths.
    data->mf_TimeInSec.assign(static_cast<size_t>(TrackBuilder::SectionCount()), 150);
    e.CreateObject("LevelEnabler")->AddComponent<LevelEnabler>();

    // The track: every section lives in the scene once, all laid from the origin; the campaign's
    // level manager or the endless pattern manager chains them.
    engine::GameObject* track = e.CreateObject("Track");
    // Added in both modes, since the campaign's level manager also takes its skies from the list
    // filled here.
    auto* patterns = track->AddComponent<PatternManager>();
    patterns->isEndlessScene = !campaign;
    patterns->PatternsGeneration = ePATTERN_GENERATION::Random;
    PatternManager::ResetStatics();
    TrackBuilder builder(e);
    std::vector<TrackBuilder::BuiltSection> sections;
    for (int i = 0; i < TrackBuilder::SectionCount(); ++i) {
        TrackBuilder::BuiltSection section = builder.Build(i, engine::TrackPose{}, &track->transform());
        // A section that could not be built is left out of all three lists together, so the same
        // index keeps meaning the same section in Patterns, skyboxes and `sections`.
        if (!section.root) {
            continue;
        }
        patterns->Patterns.emplace_back(section.pattern);
        // A section description without a "sky" entry gets "day".
        patterns->skyboxes.push_back(TrackBuilder::Sections()[static_cast<size_t>(i)].value("sky", std::string("day")));
        sections.push_back(section);
    }
    // Snow is at index 0 of `particles` and rain at 1. Both are built once and kept inactive, so
    // changing the weather is a matter of switching objects on.
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* weather = e.CreateObject(i == 0 ? "Snow" : "Rain", &track->transform());
        WeatherEffect::Build(*weather, i == 0);
        weather->SetActive(false);
        patterns->particles.emplace_back(weather);
    }
    if (campaign) {
        auto* levels = track->AddComponent<levelManager>();
        for (const auto& section : sections) {
            levels->LevelsData.emplace_back(section.pattern);
            // The size before the push is the index of the section being added, so this copies the
            // sky with the same index. It relies on the two lists being filled in the same order.
            levels->skyboxes.push_back(patterns->skyboxes[levels->skyboxes.size()]);
            levels->FogColors.push_back(glm::vec3(0.75f, 0.82f, 0.9f));
        }
        for (const auto& level : page.levels) {
            levels->levelString.push_back(level.levelString);
        }
    } else {
        // For a length of 1000, 1000 / 12 is cut to 83 and the result is 83 + 40 = 123 seconds.
        // The double bound keeps the loop inside both lists, and entries without a built section
        // keep their 150.
        for (size_t i = 0; i < sections.size() && i < data->mf_TimeInSec.size(); ++i) {
            // Time for a section: its length at a brisk pace, plus a stop.
            data->mf_TimeInSec[i] = static_cast<int>(sections[i].length / 12.0) + 40;
        }
    }
    // With no section built, an empty one stands in, so the code below still has something to ask
    // for a pose.
    TrackBuilder::BuiltSection first = sections.empty() ? TrackBuilder::BuiltSection{} : sections.front();

    // The train starts far enough along the first section for its whole length to stand on rails.
    engine::GameObject* trainPos = e.CreateObject("TrainPosition");
    // A selected train outside the list is pulled to the nearest valid one: with five models, 7
    // becomes 4 and -1 becomes 0.
    const TrainModel& model = TrainFactory::Models()[static_cast<size_t>(
        std::clamp(GlobalVariables::i_CurrentTrainSelected, 0, static_cast<int>(TrainFactory::Models().size()) - 1))];
    // The train's own length plus 12: a train of 86 starts at 98, which leaves its tail 12 past
    // the start of the section.
    const double startDistance = TrainFactory::TotalLength(model) + 12.0;
    const engine::TrackPose startPose = TrackBuilder::PoseAlong(first, startDistance);
    // DrivingAids looks up this object by the name "TrainPosition" and takes the marker's distance
    // as the origin for everything it measures. Renaming the object or dropping the marker would
    // shift all its distances by the start distance.
    trainPos->AddComponent<RouteMarker>()->routeDistance = startDistance;
    trainPos->transform().SetPosition(startPose.position);
    trainPos->transform().SetRotation(startPose.rotation);

    // The camera follows the train once it exists.
    engine::GameObject* camera = e.CreateObject("Main Camera");
    camera->AddComponent<engine::CameraLens>();
    auto* follow = camera->AddComponent<CameraSmoothFollowWithRotation>();
    // Disabled because there is nothing to follow yet; the train manager receives it below.
    follow->SetEnabled(false);

    UiBuilder ui(e);
    BuildDrivingInterface(ui, campaign);
    BuildPopups(ui);

    // The controller waits, inactive, until the train manager has created the train.
    engine::GameObject* controller = e.CreateObject("GamePlayManager");
    controller->AddComponent<GamePlayManager>();
    // The component is added first and the object then switched off, so the manager gets a
    // complete controller that only has to be activated.
    controller->SetActive(false);
    auto* manager = e.CreateObject("TrainManager")->AddComponent<TrainManager>();
    for (int i = 0; i < static_cast<int>(TrainFactory::Models().size()); ++i) {
        // One name per model, in model order, so an index into this list is the same as an index
        // into Models().
        manager->_DiffTrains.push_back("Train-" + std::to_string(i));
    }
    manager->_trainPos = trainPos;
    manager->_GamePlayManager = controller;
    manager->_smoothFollow = follow;
    // Only the recipe is registered here; the sphere, its mesh and its glowing material are made
    // each time the effect is created, under the parent passed in. An alpha of 0.85 leaves it
    // slightly transparent.
    e.RegisterPrefab("CrashEffect", [](engine::Engine& eng, engine::Transform* parent) {
        engine::GameObject* fx = eng.CreateObject("CrashEffect", parent);
        engine::Material fire;
        fire.color = {1.0f, 0.55f, 0.1f, 0.85f};
        fire.emissive = {1.0f, 0.5f, 0.1f};
        fire.emissiveStrength = 1.0f;
        fx->AddComponent<engine::MeshRenderer>(std::make_shared<const engine::MeshData>(engine::meshes::Sphere(2.5f, 8, 12, glm::vec4(1.0f))), fire);
        return fx;
    });
}

} // namespace

// Both scenes use the same builder, true for the campaign and false for the endless mode, so a
// change in BuildGameplay outside its campaign branches affects both.
void RegisterGameplayScenes(engine::Engine& engine) {
    engine.RegisterScene({"Game_levels", 6, [](engine::Engine& e) { BuildGameplay(e, true); }});
    engine.RegisterScene({"FreeMode-Unlimited", 7, [](engine::Engine& e) { BuildGameplay(e, false); }});
}
