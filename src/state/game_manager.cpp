#include "state/game_manager.h"

#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "state/prefs.h"
#include "state/process_state.h"
#include "state/progress.h"

namespace {
constexpr int kTrainSlots = 15;

// Calls run in subscription order on the live vector, so a listener must not add to the list being
// walked.
template <typename Listener, typename... Args>
void Tell(const std::vector<Listener>& listeners, const Args&... args) {
    for (const auto& listener : listeners) {
        listener(args...);
    }
}
} // namespace

int GameManager::totalCoins = 0;
std::vector<std::string> GameManager::TRAINS;
std::string GameManager::allTrainIDs;
int GameManager::pathIndex = 0;
int GameManager::multiplayerEntryFee = 0;
bool GameManager::isMusicPause = false;
bool GameManager::isSoundPause = false;
engine::Ref<GameManager> GameManager::_instance;
GameManager::Listeners GameManager::listeners;
// The listeners are wiring made once a process, not state: they stay.
namespace {
const ProcessState::Group kGameManagerState{"GameManager", &GameManager::ResetStatics};
} // namespace

GameManager* GameManager::Instance() {
    return engine::FindInstance(_instance);
}

void GameManager::ResetStatics() {
    totalCoins = 0;
    TRAINS.clear();
    allTrainIDs.clear();
    pathIndex = 0;
    multiplayerEntryFee = 0;
    isMusicPause = false;
    isSoundPause = false;
    _instance.reset();
}

void GameManager::Awake() {
    if (_instance && _instance.get() != this) {
        gameObject().engine().Destroy(&gameObject());
    } else {
        gameObject().engine().DontDestroyOnLoad(&gameObject());
        _instance = this;
    }
    // Both the keeper and a newcomer refresh the static caches from the store.
    RegisterGameStates();
    GetFromSavedData();
    engine::Platform::keepScreenAwake = true;
}

// RegisterStates keeps the first handler for a state, so a second manager's lambdas are dropped
// and the stored ones hold the first manager's this.
void GameManager::RegisterGameStates() {
    GameStates::RegisterStates(GAME_STATE::MAIN_MENU, [this] { MainMenu(); });
    GameStates::RegisterStates(GAME_STATE::STORE_PAGE, [this] { StorePage(); });
    GameStates::RegisterStates(GAME_STATE::SETTINGS_PAGE, [this] { SettingPage(); });
    GameStates::RegisterStates(GAME_STATE::TRAIN_SELECTION, [this] { TrainSelectionPage(); });
    GameStates::RegisterStates(GAME_STATE::MODE_SELECTION, [this] { ModeSelectionPage(); });
}

void GameManager::GetFromSavedData() {
    SetToSavedData();
    if (prefs::HasKey(keys::TRAINS)) {
        GetCurrentValueFromDB();
    } else {
        SetInitialValueToSavedData();
    }
    totalCoins = progress::Balance();
    stationCount = prefs::Get(keys::stationCount);
    iShareRateCounter = prefs::Get(keys::iShareRateCounter);
    distance = prefs::Get(keys::distance);
    unlockTrain = prefs::Get(keys::unlockTrain);
    GameStates::SetCurrentStateTO(GAME_STATE::MAIN_MENU);
}

void GameManager::SetToSavedData() {
    if (prefs::Get(keys::PlayerPref) != 0) {
        return;
    }
    prefs::Batch batch;
    prefs::Set(keys::iShareRateCounter, 0);
    prefs::Set(keys::stationCount, 0);
    prefs::Set(keys::distance, 0);
    prefs::Set(keys::unlockTrain, 0);
    prefs::Set(keys::PlayerPref, -1);
}

std::string GameManager::JoinTrainList() {
    std::string joined;
    for (const auto& entry : TRAINS) {
        joined += entry;
        joined += '#';
    }
    // Entries "1", "0", "0" build 1#0#0# and come back as 1#0#0; empty entries at the end of the
    // list vanish too.
    while (!joined.empty() && joined.back() == '#') {
        joined.pop_back();
    }
    return joined;
}

void GameManager::SetInitialValueToSavedData() {
    TRAINS.assign(kTrainSlots, "0");
    TRAINS[0] = "1";
    allTrainIDs = JoinTrainList();
    prefs::Set(keys::TRAINS, allTrainIDs);
}

void GameManager::GetCurrentValueFromDB() {
    TRAINS.clear();
    if (!prefs::HasKey(keys::TRAINS)) {
        return;
    }
    allTrainIDs = prefs::Get(keys::TRAINS);
    size_t start = 0;
    for (;;) {
        const size_t hash = allTrainIDs.find('#', start);
        TRAINS.push_back(allTrainIDs.substr(start, hash - start));
        if (hash == std::string::npos) {
            break;
        }
        start = hash + 1;
    }
}

void GameManager::SetCurrentValueToDB(int pIndex, GAME_STATE _gState) {
    if (_gState != GAME_STATE::TRAIN_SELECTION) {
        return;
    }
    if (pIndex < 0 || pIndex >= static_cast<int>(TRAINS.size())) {
        engine::Log("game")->error("train index {} is outside the train list", pIndex);
        return;
    }
    TRAINS[static_cast<size_t>(pIndex)] = "1";
    allTrainIDs = JoinTrainList();
    prefs::Set(keys::TRAINS, allTrainIDs);
    Tell(listeners.trainsChanged);
    if (pIndex == 1 || pIndex == 4) {
        unlockTrain += 10;
        prefs::Set(keys::unlockTrain, unlockTrain);
    }
}

bool GameManager::RequestToBuyTrain(int buyCost, int _trainID, GAME_STATE _gState) {
    // Ownership is only recorded on the train page; a purchase anywhere else would take the coins
    // and give nothing for them.
    if (_gState != GAME_STATE::TRAIN_SELECTION) {
        return false;
    }
    // The price, the ownership test and the ownership are one purchase on disk: a second buy of
    // the same train (a double click, a video that ends after the count was reached) finds it owned
    // and pays nothing.
    prefs::Batch batch;
    if (prefs::HasKey(keys::TRAINS)) {
        GetCurrentValueFromDB();
    }
    if (_trainID < 0 || _trainID >= static_cast<int>(TRAINS.size())) {
        engine::Log("game")->error("train {} has no place in the train list; nothing was bought", _trainID);
        return false;
    }
    if (TRAINS[static_cast<size_t>(_trainID)] == "1") {
        return true;
    }
    if (!progress::SpendCoins(buyCost)) {
        return false;
    }
    SetCurrentValueToDB(_trainID, _gState);
    return true;
}

void GameManager::RequestToUnlockTrain(int _trainID, GAME_STATE _gState) {
    SetCurrentValueToDB(_trainID, _gState);
}

void GameManager::EnsureTrainSlots(int count) {
    // An empty list is not loaded yet: the manager fills it (train 0 owned) when it wakes.
    if (TRAINS.empty() || count <= static_cast<int>(TRAINS.size()) || count > kMaxTrainSlots) {
        return;
    }
    // New trains start locked; the stored list keeps its "1#0#..." form, only longer.
    TRAINS.resize(static_cast<size_t>(count), "0");
    allTrainIDs = JoinTrainList();
    prefs::Set(keys::TRAINS, allTrainIDs);
}

bool GameManager::RequestTopayEntryFee(int buyCost, int /*mpVersion*/, int pindex) {
    // The fee is held for the race until it starts: backing out before then returns it.
    if (!progress::HoldRaceFee(buyCost)) {
        Tell(listeners.toast, std::string("Not Enough Coins...Play Career Mode"));
        return false;
    }
    multiplayerEntryFee = buyCost;
    pathIndex = pindex;
    Tell(listeners.entryFeePaid);
    if (engine::Engine::hasCurrent()) {
        engine::Engine::current().LoadScene("TrainSelectionPage");
    }
    return true;
}
