#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "state/game_states.h"

/// The persistent manager: coin cache, train ownership list, achievement counters, train
/// purchase and race entry fee. The first one created stays in charge for the whole process.
class GameManager : public engine::Behaviour {
public:
    /// What the manager announces. The pages that show these figures build on this folder, so
    /// they subscribe here instead of being called by name. Subscriptions are wiring made once a
    /// process, not game state: ResetStatics leaves them alone.
    struct Listeners {
        /// A train became owned and the list is stored.
        std::vector<std::function<void()>> trainsChanged;
        /// A race entry fee has left the saved balance; the race page is still open.
        std::vector<std::function<void()>> entryFeePaid;
        /// A short message for the player.
        std::vector<std::function<void(const std::string& msg)>> toast;
    };
    static Listeners listeners;

    /// The persistent manager; read while empty it looks for one in the open scenes.
    static GameManager* Instance();

    static int totalCoins;
    static std::vector<std::string> TRAINS;
    static std::string allTrainIDs;
    static int pathIndex;
    static int multiplayerEntryFee;
    static bool isMusicPause;
    static bool isSoundPause;

    std::vector<int> Prize;
    int themesIndex = 0;
    int stationCount = 0;
    int distance = 0;
    int unlockTrain = 0;
    int iShareRateCounter = 0;
    bool isCharaterAnimationEnable = false;

    void Awake() override;

    /// Loads the saved progress into the caches (run on creation).
    void GetFromSavedData();
    /// First-run creation of the achievement counters.
    void SetToSavedData();
    /// Fills the fresh train list (train 0 owned) and stores it.
    static void SetInitialValueToSavedData();
    /// Reloads the train list from the store.
    void GetCurrentValueFromDB();
    /// Marks train `pIndex` owned and stores the list; only on the train selection page.
    void SetCurrentValueToDB(int pIndex, GAME_STATE _gState);
    /// Pays `buyCost` coins and marks the train owned, in one transaction. A train already owned
    /// is not paid for again (true, nothing taken); with too few coins, outside the train page or
    /// for a train the list has no place for, nothing changes (false).
    bool RequestToBuyTrain(int buyCost, int _trainID, GAME_STATE _gState);
    /// Marks the train owned without payment (after a watched reward video).
    void RequestToUnlockTrain(int _trainID, GAME_STATE _gState);
    /// Grows the train list to `count` places (new ones locked) when the content offers more trains
    /// than the list holds; at most kMaxTrainSlots.
    static void EnsureTrainSlots(int count);
    static constexpr int kMaxTrainSlots = 64;
    /// Pays a race entry fee and opens the train page, or shows the not-enough-coins toast.
    /// Returns whether the fee was paid. The fee is held for the race until it starts
    /// (progress::KeepRaceFee) and returned if the player backs out before (progress::ReturnRaceFee).
    static bool RequestTopayEntryFee(int buyCost, int mpVersion, int pindex);

    void RegisterGameStates();
    void MainMenu() {}
    void StorePage() {}
    void SettingPage() {}
    void TrainSelectionPage() {}
    void ModeSelectionPage() {}

    /// Joins the train list with "#" between entries.
    static std::string JoinTrainList();
    /// Clears the static caches, as at process start (used by tests).
    static void ResetStatics();

private:
    static engine::Ref<GameManager> _instance;
};
