/*
 * Takes a race from the search screen to its start, and supplies the opponent's figures for the
 * report. Start sets off a repeating tick that counts searchingTime down; the last tick calls
 * InitAI, which creates the trains and draws a theme, and RequestToStartRace then leads to
 * RequestToStartGame. The two train references and inteligenceLevel carry the result of the set-up
 * into the start and on to OpponentDistance and Report.
 */
#include "race/train_multi_player_manager.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/core/expect.h"
#include "engine/core/instance_slot.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/text.h"
#include "race/pointer_handler.h"
#include "race/prize_handler.h"
#include "race/train_collision_multi_player_handler.h"
#include "run/game_play_manager.h"
#include "run/race_policy.h"
#include "state/game_manager.h"
#include "state/game_random.h"
#include "state/global_variables.h"
#include "state/progress.h"
#include "ui_kit/text_util.h"
#include "world/camera_smooth_follow.h"
#include "world/train_collision_handler.h"
#include "world/train_movement_script.h"

engine::Ref<TrainMultiPlayerManager> TrainMultiPlayerManager::_instance;

TrainMultiPlayerManager* TrainMultiPlayerManager::Instance() {
    return engine::FindInstance(_instance);
}

float TrainMultiPlayerManager::ThrottleFor(int level) const {
    if (level < 0 || level >= static_cast<int>(inteligenceSpeeds.size())) {
        return 0.0f;
    }
    return inteligenceSpeeds[static_cast<size_t>(level)];
}

void TrainMultiPlayerManager::Start() {
    AdManager::RunActions(PageType::InGame, 1, 0);
    RequestToSearching();
}

void TrainMultiPlayerManager::RequestToSearching() {
    SetText(searchingTxt, kSearching);
    InvokeRepeating(
        "searchingProgress", [this] { searchingProgress(); }, 1.0f, 0.5f);
}

// Counting from 30, the 29th tick reaches 1, about 15 s into the search, and shows the player's
// train. The 31st reaches -1 at about 16 s and sets the race up.
void TrainMultiPlayerManager::searchingProgress() {
    searchingTime -= 1;
    if (searchingTime < 0) {
        // Back at 10, the count keeps a further tick from entering this branch again at once. The
        // cancel below stops the ticks, and RequestToStartGame repeats it.
        searchingTime = 10;
        SetText(searchingTxt, kConnected);
        InitAI();
        CancelInvoke("searchingProgress");
    }
    if (searchingTime == 1) {
        SetText(searchingTxt, kConnected);
        if (auto* prize = PrizeHandler::Instace()) {
            prize->ShowAI_Image();
        }
    }
    if (searchingTxt) {
        searchingTxt->text += ".";
        // "Searching" has 9 letters, so three dots make 12 and are still shown; a fourth makes 13
        // and brings back the bare word. From a count of 30, "Connected" gets at most two dots
        // before the ticks end.
        if (searchingTxt->text.size() > kLongestSearchText) {
            searchingTxt->text = kSearching;
        }
    }
}

// Returns null, after logging, when the prefab cannot be created; InitAI stores that result and
// the later steps test for it. With `at` empty the train stays where the prefab puts it.
engine::GameObject* TrainMultiPlayerManager::CreateRaceTrain(const std::string& prefab,
                                                             const engine::Ref<engine::GameObject>& at,
                                                             const char* name, bool isAI) {
    engine::Engine& e = gameObject().engine();
    engine::GameObject* train = e.Instantiate(prefab);
    if (!train) {
        engine::Log("game")->error("the race has no train prefab '{}'", prefab);
        return nullptr;
    }
    train->name = name;
    train->tag = "TrainDriver";
    if (at) {
        train->transform().SetPosition(at->transform().position());
    }
    train->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto* movement = train->GetComponent<TrainMovementScript>();
    if (movement) {
        movement->isOpponent = isAI;
    }
    // A race train carries the race's sensor in place of the campaign's, on every car.
    for (TrainCollisionHandler* old : train->GetComponentsInChildren<TrainCollisionHandler>(true)) {
        engine::GameObject& car = old->gameObject();
        // Read before the old sensor is destroyed, because its replacement has to carry the same
        // flag.
        const bool engineCar = old->IsEngine;
        e.Destroy(old);
        auto* handler = car.AddComponent<TrainCollisionMultiPlayerHandler>();
        handler->IsEngine = engineCar;
        handler->isAI = isAI;
        handler->_trainMovementScript = movement;
    }
    // The root gets a sensor of its own in addition to those added in the loop. Neither IsEngine
    // nor _trainMovementScript is set on it here.
    auto* rootHandler = train->AddComponent<TrainCollisionMultiPlayerHandler>();
    rootHandler->isAI = isAI;
    return train;
}

void TrainMultiPlayerManager::InitAI() {
    inteligenceSpeeds = {0.5f, 0.7f, 1.0f, 1.0f, 1.0f};
    // Range(4) gives 0 to 3, so the skill runs from 1 to 4: throttle 0.7 at skill 1 and 1.0 at the
    // others.
    inteligenceLevel = 1 + GameRandom::Range(4);
    GamePlayManager* gpm = GamePlayManager::Instance();
    // The controller may be absent during the search, so RequestToStartGame sets the same throttle
    // again.
    if (gpm) {
        gpm->f_DiffInSpeed_AI = ThrottleFor(inteligenceLevel);
    }
    engine::Log("game")->info("the opponent drives at skill {}", inteligenceLevel);
    if (_DiffMultiPlayerTrains.empty()) {
        engine::Log("game")->error("the race scene has no race trains");
        return;
    }
    // The player's train is made first, so that it is the one the driving controls find.
    const int own = GlobalVariables::i_CurrentTrainSelected;
    // Drawn from the whole list, so the opponent may drive the same train as the player.
    const int opponentTrain = GameRandom::Range(static_cast<int>(_DiffMultiPlayerTrains.size()));
    // A selected number outside the list falls back to the first prefab: with 3 prefabs, number 5
    // gives the one at index 0.
    const std::string& ownPrefab = own >= 0 && own < static_cast<int>(_DiffMultiPlayerTrains.size())
                                       ? _DiffMultiPlayerTrains[static_cast<size_t>(own)]
                                       : _DiffMultiPlayerTrains.front();
    newPlayerObject = CreateRaceTrain(ownPrefab, Player, "Player", false);
    newPlayerObject2 = CreateRaceTrain(_DiffMultiPlayerTrains[static_cast<size_t>(opponentTrain)], Opponent,
                                       "AIPlayer", true);
    isAIEnabled = newPlayerObject2.get() != nullptr;
    if (_smoothFollow) {
        _smoothFollow->target = newPlayerObject;
    }
    const int theme = GameRandom::Range(5);
    // Just one branch schedules the start here; a theme switch has to call RequestToStartRace
    // itself, or the trains stay held.
    if (requestToSetTheme) {
        requestToSetTheme(theme);
    } else {
        RequestToStartRace();
    }
    if (_smoothFollow) {
        _smoothFollow->target = newPlayerObject;
    }
    // The start waits a second after it is requested, so this callback runs first and what it
    // builds is there when RequestToStartGame looks for the PointerHandler.
    if (onTrainsCreated) {
        onTrainsCreated();
    }
}

void TrainMultiPlayerManager::RequestToStartRace() {
    Invoke(
        "RequestToStartGame", [this] { RequestToStartGame(); }, 1.0f);
}

void TrainMultiPlayerManager::RequestToStartGame() {
    CancelInvoke("searchingProgress");
    TrainMovementScript* own =
        newPlayerObject ? newPlayerObject->GetComponent<TrainMovementScript>() : nullptr;
    // Either reference may be empty if its prefab failed, so each train is checked before its
    // movement is switched on.
    for (const auto& train : {newPlayerObject, newPlayerObject2}) {
        if (train) {
            if (auto* movement = train->GetComponent<TrainMovementScript>()) {
                movement->SetEnabled(true);
            }
        }
    }
    if (_smoothFollow && own) {
        _smoothFollow->cameraPositions = own->cameraPositions;
        // The camera follows the engine's rigid body where there is one, and the train's root
        // otherwise.
        _smoothFollow->target =
            own->_EngineRigidBody ? &own->_EngineRigidBody->gameObject() : newPlayerObject.get();
        _smoothFollow->SetEnabled(true);
    }
    // The controller's object is activated before the lookup below, since until now it has not
    // been awake.
    if (_GamePlayManager) {
        _GamePlayManager->SetActive(true);
    }
    if (auto* gpm = GamePlayManager::Instance()) {
        gpm->_trainMovementScript = own;
        gpm->f_DiffInSpeed_AI = ThrottleFor(inteligenceLevel);
        // The race is on: its entry fee is kept whatever happens now, and only a race entered
        // through the race page (its fee paid) races for the prize.
        const bool feeKept = progress::KeepRaceFee();
        if (RacePolicy* race = RacePolicy::Instance();
            engine::Expect(race, "game", "the race scene has no race policy to pay its prize")) {
            race->OnRaceStarted(feeKept);
        }
    }
    if (TrainMovementScript* other =
            newPlayerObject2 ? newPlayerObject2->GetComponent<TrainMovementScript>() : nullptr;
        other && other->_EngineRigidBody) {
        // Taken at the start of the race, not at creation, so the distance counts from where the
        // engine stands now.
        opponentStartZ_ = other->_EngineRigidBody->transform().position().z;
    }
    if (auto* bar = PointerHandler::Instance()) {
        bar->ShowPlayerMarker();
        bar->StartToProcess();
    }
}

// An active controller means the race has started and the fee is settled, so that path leaves
// through the controller and returns nothing.
void TrainMultiPlayerManager::RequestToDisconnect() {
    GamePlayManager* gpm = GamePlayManager::Instance();
    if (gpm && gpm->gameObject().activeInHierarchy()) {
        gpm->ieRequestToLoadScene(menu::ModeSelection);
        return;
    }
    // Still searching: the race never started, so its entry fee goes back. The run's controller
    // is not awake yet, so the host leaves itself.
    progress::ReturnRaceFee();
    Invoke(
        "disconnect", [] { ReturnToMenu(menu::ModeSelection); }, 0.0f);
}

// Gives 0 until the opponent's movement is enabled: before the start opponentStartZ_ is still 0,
// and the subtraction would yield the train's place in the world. Only z counts, so a start at 40
// and a position of 1540 give 1500, and an engine behind its start reads 0.
double TrainMultiPlayerManager::OpponentDistance() const {
    TrainMovementScript* other =
        newPlayerObject2 ? newPlayerObject2->GetComponent<TrainMovementScript>() : nullptr;
    if (!other || !other->_EngineRigidBody || !other->enabled()) {
        return 0.0;
    }
    return std::max(0.0,
                    static_cast<double>(other->_EngineRigidBody->transform().position().z) - opponentStartZ_);
}

void TrainMultiPlayerManager::Report(nlohmann::json& j) const {
    j["opponent_skill"] = inteligenceLevel;
    // Rounds to whole metres before converting, so 1234.6 m becomes 1235 and is reported as 1.235.
    j["opponent_distance_km"] = std::round(OpponentDistance()) / 1000.0;
    const GamePlayManager* gpm = GamePlayManager::Instance();
    const char* result = gpm ? gpm->ResultName() : nullptr;
    // Wrapped in std::string to compare the characters, as == on two char pointers compares
    // addresses. Any other result name, or no controller at all, leaves the winner null.
    if (result && std::string(result) == "LevelComplete") {
        j["winner"] = "player";
    } else if (result && std::string(result) == "LevelFailed") {
        j["winner"] = "opponent";
    } else {
        j["winner"] = nullptr;
    }
    const GameManager* gm = GameManager::Instance();
    // A 0 is also written when there is no game manager, so it does not prove that theme 0 was
    // drawn.
    j["theme"] = gm ? gm->themesIndex : 0;
}
