#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "state/prefs.h"

/// The ten local achievements: each is done once its counter of the game manager (stations
/// stopped at, distance, trains unlocked) is greater than its threshold; it pays its reward and
/// restarts that counter, so achievements on one counter are reached one after another.
class AchivementHandler : public engine::Behaviour {
public:
    static constexpr int kSlots = 10;
    /// Which counter each slot watches.
    enum class Counter { stationCount, distance, unlockTrain };
    static constexpr std::array<Counter, kSlots> kSlotCounter{
        Counter::stationCount, Counter::distance,    Counter::stationCount, Counter::stationCount,
        Counter::unlockTrain,  Counter::distance,    Counter::unlockTrain,  Counter::distance,
        Counter::stationCount, Counter::stationCount};

    /// The open scene's handler, or nullptr.
    static AchivementHandler* Instance();
    /// Puts a handler on the scene being built, with the thresholds, rewards and texts of
    /// content/achievements.json. The main menu holds one: achievements are paid there.
    static AchivementHandler* AddTo(engine::Engine& e);

    /// Threshold of each slot; reached when the counter is strictly greater.
    std::array<int, kSlots> achivementTask{};
    /// Coins each slot pays.
    std::array<int, kSlots> achivementReward{};
    /// Name and one-line description of each slot, for the list page and the toast that says
    /// it was reached.
    std::array<std::string, kSlots> names{};
    std::array<std::string, kSlots> descriptions{};
    /// "0" not yet done, "1" done, by slot.
    std::vector<std::string> ACHIVE_ID;
    std::string allAchiveIDs;
    std::vector<std::string> currentAchiveID;

    void OnEnable() override;
    void Update() override;

    /// Loads the saved flags, or creates and saves ten "0".
    void SetToInitialValue();
    /// The check of every frame: pays each slot whose counter passed its threshold.
    void CheckAchievements();

    /// The game manager's value of `counter` (0 without a manager).
    static int CounterValue(Counter counter);
    /// Whether slot `slot` is done.
    bool Done(int slot) const;
    /// The saved flags joined by "#" (empty before the first start wrote them).
    static std::string SavedFlags();

    static inline constexpr prefs::StringKey ACHIVE_ID_Key{"ACHIVE_ID", ""};
    static inline constexpr prefs::IntKey totalCoinsLDB{"totalCoinsLDB", 0};

private:
    static inline engine::Ref<AchivementHandler> _instance;

    void LoadContent();

    void Save();
};
