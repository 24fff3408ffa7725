/*
 * Sets up a gameplay scene by passing each step's result to the next. The run kind and current
 * level settle the level data, the track is laid from that data, the train's start is placed on
 * the first section, and train control is added last from that start. Keep this order, since each
 * call takes what an earlier one returned or filled in.
 */
#include "scenes/gameplay_setup.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/physics_module.h"
#include "frontend/levelselection_new.h"
#include "frontend/sound_controller.h"
#include "rewards/reward_popups.h"
#include "run/level_data.h"
#include "run/level_enabler.h"
#include "run/run_policy.h"
#include "scenes/driving_hud.h"
#include "scenes/popups.h"
#include "scenes/promo_popups.h"
#include "scenes/startup_scene.h"
#include "scenes/track_setup.h"
#include "scenes/train_setup.h"
#include "state/game_random.h"
#include "state/global_variables.h"
#include "ui_kit/ui_builder.h"
#include "world/level_manager.h"
#include "world/train_collision_handler.h"
#include "world/train_factory.h"

void AddRunServices(engine::Engine& e) {
    AddGameManagerObject(e);
    TrainCollisionHandler::ResetStatics();
    TrainFactory::RegisterPrefabs(e);
    // Without a physics module the ground height is simply not set.
    if (auto* physics = e.GetModule<engine::PhysicsModule>()) {
        physics->SetGroundHeight(kGroundHeight);
    }
    e.CreateObject("SoundController")->AddComponent<SoundController>();
}

TrackBuilder::BuiltSection BuildGameplay(engine::Engine& e, RunKind run) {
    const bool campaign = run == RunKind::Campaign;
    AddRunServices(e);

    levelManager::LevelMode = campaign;
    GameRandom::Seed(GameRandom::sceneSeed);
    RunPolicy::Choose(e, run);
    levelselectionNew& page = levelselectionNew::mee();
    // The page counts levels from 0, so current level 1 is chosen as 0.
    page.ChooseLevel(GlobalVariables::iCurrentLevel - 1);

    engine::GameObject* levelData = e.CreateObject("LevelData");
    auto* data = levelData->AddComponent<LevelData>();
    // Never below 2: campaign level 1 gives 2 and level 7 gives 7, while other runs stay at 2.
    data->mi_Level = campaign ? std::max(2, GlobalVariables::iCurrentLevel) : 2;
    // With OpenLevelNUm at 3 a campaign run gives 500 + 750 = 1250; other runs give 0.
    data->_iMaximumRewards = campaign ? 500 + 250 * page.OpenLevelNUm : 0;
    data->mf_TimeInSec.assign(static_cast<size_t>(TrackBuilder::SectionCount()), 150);
    e.CreateObject("LevelEnabler")->AddComponent<LevelEnabler>();

    const TrackBuilder::BuiltSection first = LayTrack(e, run, *data, page);
    const TrainStart start = PlaceTrainStart(e, first);

    UiBuilder ui(e);
    BuildDrivingHud(ui, run);
    BuildGameplayPopups(ui);
    RewardPopups::BuildLevelRewardPopups(ui);
    PromoPopups::BuildLevelPopups(ui);

    AddTrainControl(e, start);
    return first;
}
