/*
 * Watches three counters of the game manager and pays coins when one passes a slot's threshold.
 * AddTo loads the thresholds and rewards, OnEnable restores the done flags, and from then on
 * Update runs the check. The flags live in ACHIVE_ID, one string per slot, and are saved as a
 * single text joined by "#". A payment resets the counter both in the game manager and in the
 * saved preferences, which must stay in step.
 */
#include "rewards/achivement_handler.h"

#include "ads/ad_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/instance_slot.h"
#include "state/content.h"
#include "state/game_manager.h"
#include "state/progress.h"

namespace {

// Returns a pointer into the game manager, so that CheckAchievements can reset the counter as well
// as read it. It is nullptr while there is no manager, and callers must test for that.
int* CounterField(AchivementHandler::Counter counter) {
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        return nullptr;
    }
    switch (counter) {
    case AchivementHandler::Counter::stationCount:
        return &gm->stationCount;
    case AchivementHandler::Counter::distance:
        return &gm->distance;
    case AchivementHandler::Counter::unlockTrain:
        return &gm->unlockTrain;
    }
    return nullptr;
}

// Gives the preference key that belongs to the field CounterField returns, so a new counter needs
// a case in both. stationCount leaves the switch and shares the final return, which gives the
// function a valid reference for any value.
const prefs::IntKey& CounterKey(AchivementHandler::Counter counter) {
    switch (counter) {
    case AchivementHandler::Counter::distance:
        return keys::distance;
    case AchivementHandler::Counter::unlockTrain:
        return keys::unlockTrain;
    case AchivementHandler::Counter::stationCount:
        break;
    }
    return keys::stationCount;
}

// Keeps empty pieces, so n separators give n + 1 parts: "1#0#" becomes "1", "0" and "". Join
// reverses it exactly.
std::vector<std::string> Split(const std::string& joined) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = joined.find('#'); at != std::string::npos; at = joined.find('#', from)) {
        parts.push_back(joined.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(joined.substr(from));
    return parts;
}

std::string Join(const std::vector<std::string>& parts) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        joined += (i == 0 ? "" : "#") + parts[i];
    }
    return joined;
}

} // namespace

AchivementHandler* AchivementHandler::Instance() {
    return engine::FindInstance(_instance);
}

AchivementHandler* AchivementHandler::AddTo(engine::Engine& e) {
    engine::GameObject* o = e.CreateObject("AchivementHandler");
    // The object is switched off while the component is added and filled, so that OnEnable comes
    // after the thresholds are loaded. The default threshold of 0 would be passed by a counter of
    // 1.
    o->SetActive(false);
    auto* handler = o->AddComponent<AchivementHandler>();
    handler->LoadContent();
    o->SetActive(true);
    return handler;
}

void AchivementHandler::LoadContent() {
    using content::Type;
    static constexpr content::Rule kRules[] = {
        {"/achievements", Type::List, kSlots, kSlots, true},
        {"/achievements/*", Type::Record},
        {"/achievements/*/name", Type::Text, 0, 40},
        {"/achievements/*/description", Type::Text, 0, 80},
        {"/achievements/*/task", Type::Integer, 0, 2147483647, true},
        {"/achievements/*/reward", Type::Integer, 0, 1000000, true},
    };
    const nlohmann::json doc = content::Load("achievements.json", kRules).json;
    const nlohmann::json list = doc.value("achievements", nlohmann::json::array());
    // Both limits matter: the arrays hold kSlots entries, and a shorter list leaves the remaining
    // slots at their defaults.
    for (std::size_t s = 0; s < list.size() && s < kSlots; ++s) {
        names[s] = list[s].value("name", "");
        descriptions[s] = list[s].value("description", "");
        achivementTask[s] = list[s].value("task", 0);
        achivementReward[s] = list[s].value("reward", 0);
    }
    // An int counter cannot be greater than 2147483647, so the strict comparison in
    // CheckAchievements fails for these slots.
    if (list.empty()) {
        // Without its content no threshold is known: nothing can be reached rather than all at once.
        achivementTask.fill(2147483647);
    }
}

// The range test covers the slot number only. ACHIVE_ID has its ten entries once SetToInitialValue
// has run, so the handler must have been enabled before this is asked.
bool AchivementHandler::Done(int slot) const {
    return slot >= 0 && slot < kSlots && ACHIVE_ID[static_cast<std::size_t>(slot)] == "1";
}

void AchivementHandler::OnEnable() {
    _instance = this;
    SetToInitialValue();
}

void AchivementHandler::Update() {
    CheckAchievements();
}

void AchivementHandler::SetToInitialValue() {
    ACHIVE_ID.clear();
    if (prefs::HasKey(ACHIVE_ID_Key)) {
        allAchiveIDs = prefs::Get(ACHIVE_ID_Key);
        currentAchiveID = Split(allAchiveIDs);
        ACHIVE_ID = currentAchiveID;
    } else {
        ACHIVE_ID.assign(kSlots, "0");
        Save();
    }
    // A saved list of another length is made ten long: missing slots are not done yet, and
    // extra ones are dropped, so the checks below never read past it.
    ACHIVE_ID.resize(kSlots, "0");
}

int AchivementHandler::CounterValue(Counter counter) {
    const int* field = CounterField(counter);
    return field ? *field : 0;
}

// Slots are checked in ascending order, and a payment zeroes the counter at once. Later slots on
// the same counter then see 0 in the same pass, so one high count pays only the first open slot
// that it passes.
void AchivementHandler::CheckAchievements() {
    for (int slot = 0; slot < kSlots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        const Counter counter = kSlotCounter[s];
        int* field = CounterField(counter);
        // Equality is not enough: with a threshold of 5, a counter of 5 is skipped and 6 pays.
        if (!field || ACHIVE_ID[s] != "0" || *field <= achivementTask[s]) {
            continue;
        }
        // The counter, the flag and the reward are one saved step: a crash never pays twice.
        prefs::Batch batch;
        *field = 0;
        ACHIVE_ID[s] = "1";
        progress::AddCoins(achivementReward[s]);
        // The reward is also added to a separate running total under its own key, besides the
        // coins given by AddCoins.
        prefs::Set(totalCoinsLDB, prefs::SaturatingAdd(prefs::Get(totalCoinsLDB), achivementReward[s]));
        prefs::Set(CounterKey(counter), 0);
        Save();
        if (!names[s].empty()) {
            AdManager::ShowToast("Achievement: " + names[s] + " (+" + std::to_string(achivementReward[s]) +
                                 " coins)");
        }
    }
}

void AchivementHandler::Save() {
    allAchiveIDs = Join(ACHIVE_ID);
    prefs::Set(ACHIVE_ID_Key, allAchiveIDs);
}

std::string AchivementHandler::SavedFlags() {
    return prefs::Get(ACHIVE_ID_Key);
}
