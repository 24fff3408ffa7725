/*
 * Moves coins in and out of the save, with GameManager::totalCoins following each write. Level
 * wins, station stops and race fees reach the balance through AddCoins and SpendCoins, called
 * inside the caller's own batch so the coins and what they pay for are stored together.
 */
#include "state/progress.h"

#include "engine/core/log.h"
#include "state/game_manager.h"

namespace progress {

namespace {

void WriteBalance(int balance) {
    prefs::Set(keys::totalCoins, balance);
    GameManager::totalCoins = balance;
}

} // namespace

int Balance() {
    return prefs::Get(keys::totalCoins);
}

int AddCoins(int coins) {
    prefs::Batch batch;
    const int balance = prefs::SaturatingAdd(Balance(), coins);
    WriteBalance(balance);
    return balance;
}

bool SpendCoins(int cost) {
    prefs::Batch batch;
    const int balance = Balance();
    // A negative cost is refused because subtracting it would add coins; a cost equal to the
    // balance passes and leaves 0.
    if (cost < 0 || balance < cost) {
        GameManager::totalCoins = balance;
        return false;
    }
    WriteBalance(balance - cost);
    return true;
}

int SaveLevelWin(const LevelWin& win) {
    prefs::Batch batch;
    const std::string starsKey = keys::StarsGainedInEachLevel(win.level);
    if (prefs::GetInt(starsKey) < win.stars) {
        prefs::SetInt(starsKey, win.stars);
    }
    // Summed afresh after the best is stored, so a replay adds only its improvement: 2 stars
    // beaten by 3 raise the total by 1.
    int total = 0;
    for (int level = 1; level <= win.totalLevels; ++level) {
        total = prefs::SaturatingAdd(total, prefs::GetInt(keys::StarsGainedInEachLevel(level)));
    }
    prefs::Set(keys::TotalStarsGainedInAllLevels, total);
    const int balance = AddCoins(win.coins);
    if (win.nextLevel >= prefs::Get(keys::TotalLevelsToUnlock)) {
        prefs::Set(keys::TotalLevelsToUnlock, win.nextLevel);
    }
    return balance;
}

void SaveStationStop(int stationCount, int coins) {
    prefs::Batch batch;
    prefs::Set(keys::stationCount, stationCount);
    if (coins != 0) {
        AddCoins(coins);
    }
}

bool HoldRaceFee(int fee) {
    prefs::Batch batch;
    // Comes before the spending so the old fee can help pay: with 50 saved and 100 held, a fee of
    // 120 is covered.
    ReturnRaceFee();
    if (!SpendCoins(fee)) {
        return false;
    }
    prefs::Set(keys::RaceFeeHeld, fee);
    return true;
}

bool KeepRaceFee() {
    // The key's presence decides, not its number, so a held fee of 0 still counts.
    if (!prefs::HasKey(keys::RaceFeeHeld)) {
        return false;
    }
    prefs::DeleteKey(keys::RaceFeeHeld);
    return true;
}

int ReturnRaceFee() {
    if (!prefs::HasKey(keys::RaceFeeHeld)) {
        return 0;
    }
    prefs::Batch batch;
    const int fee = std::max(0, prefs::Get(keys::RaceFeeHeld));
    AddCoins(fee);
    prefs::DeleteKey(keys::RaceFeeHeld);
    engine::Log("game")->info("the race entry fee of {} coins was returned: the race never started", fee);
    return fee;
}

} // namespace progress
