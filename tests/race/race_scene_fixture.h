#pragma once

// The real race scene, run headless through app::Game, with its two trains and their sensors.

#include <optional>
#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "race/train_collision_multi_player_handler.h"
#include "race/train_multi_player_manager.h"
#include "run/game_scene_fixture.h"
#include "state/game_random.h"
#include "state/process_state.h"
#include "state/progress.h"
#include "support/fixture.h"
#include "world/themes_manager.h"
#include "world/trigger_properties_for_train.h"

namespace testing_support {

class RaceSceneFixture : public GameSceneFixture {
protected:
    /// Loads the race with `seed`, in landscape `theme` when one is given (as --theme does).
    void StartRace(unsigned seed, bool autopilot = false, double fps = 60.0,
                   std::optional<int> theme = std::nullopt) {
        ProcessState::ResetAll();
        app::Options options = testing_support::PlainGameOptions();
        options.headless = true;
        options.dataDir = dataDir.path().string();
        options.scene = "MultiPlayerMode";
        options.autopilot = autopilot;
        options.fps = fps;
        options.seed = seed;
        options.theme = theme;
        game = std::make_unique<app::Game>(options);
        if (enteredFromRacePage) {
            // As the race page leaves it: the fee (here none) held for the race about to start.
            progress::HoldRaceFee(0);
        }
        game->Start();
    }
    /// Whether the race is run as one entered through the race page, and so for its prize.
    bool enteredFromRacePage = true;
    bool RunUntilRacing() {
        return RunUntil([] { return GlobalVariables::mGameState == eGAME_STATE::GamePlay; }, 40.0);
    }

    void TearDown() override {
        GameSceneFixture::TearDown();
        ProcessState::ResetAll(); // the landscape a test forced is not the next test's
    }

    TrainMultiPlayerManager& host() { return *TrainMultiPlayerManager::Instance(); }
    /// The engine's sensor of the player's train, or of the opponent's.
    TrainCollisionMultiPlayerHandler* EngineSensor(bool opponent) {
        for (auto* h : eng().FindObjectsOfType<TrainCollisionMultiPlayerHandler>()) {
            if (h->IsEngine && h->isAI == opponent) {
                return h;
            }
        }
        return nullptr;
    }
    /// The first volume of `kind` on one of the two tracks.
    engine::Collider* Volume(bool opponentTrack, eTRIGGER_STATE kind) {
        engine::GameObject* lane = eng().Find(opponentTrack ? "OpponentTrack" : "PlayerTrack");
        if (!lane) {
            return nullptr;
        }
        for (auto* props : lane->GetComponentsInChildren<TriggerPropertiesForTrain>(true)) {
            if (props->mTriggerState == kind) {
                return props->gameObject().GetComponent<engine::BoxCollider>();
            }
        }
        return nullptr;
    }
    /// The first switch entry of a track that has a branch to take.
    engine::Collider* ArmedSwitchEntry(bool opponentTrack) {
        engine::GameObject* lane = eng().Find(opponentTrack ? "OpponentTrack" : "PlayerTrack");
        for (auto* props : lane->GetComponentsInChildren<TriggerPropertiesForTrain>(true)) {
            if (props->mTriggerState == eTRIGGER_STATE::DirectionChangeEnable &&
                props->mDirection != eDIRECTION_TO_CHANGE::None) {
                return props->gameObject().GetComponent<engine::BoxCollider>();
            }
        }
        return nullptr;
    }
};

} // namespace testing_support
