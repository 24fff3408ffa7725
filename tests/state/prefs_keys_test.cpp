#include <string>

#include <gtest/gtest.h>

#include "frontend/train_selection_handler.h"
#include "race/multiplayer_selection_page.h"
#include "state/prefs.h"
#include "support/fixture.h"

namespace {

using testing_support::EngineFixture;

class PrefsKeysTest : public EngineFixture {};

// A declared key reads its own default while absent, and reads what a save file holds under its
// stored name (a save written by an older version, or a raw write).
TEST_F(PrefsKeysTest, ADeclaredKeyReadsItsDefaultAndTheValueStoredUnderItsName) {
    struct Case {
        prefs::IntKey key;
        const char* storedName;
        int absent;
        int stored;
    };
    const Case cases[] = {
        {keys::DrivingAids, "DrivingAids", 1, 0},
        {keys::UnloackedLevelsCount, "UnloackedLevelsCount", 1, 4},
        {keys::totalCoins, "totalCoins", 0, 1250},
        {keys::SelectedTrain, "SelectedTrain", 0, 3},
        {keys::TutorialComplete, "TutorialComplete", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedName);
        EXPECT_EQ(prefs::Get(c.key), c.absent);
        store->SetInt(c.storedName, c.stored);
        EXPECT_EQ(prefs::Get(c.key), c.stored);
        prefs::Set(c.key, c.absent);
        EXPECT_EQ(store->GetInt(c.storedName, -7), c.absent) << "written under another name";
    }

    EXPECT_EQ(prefs::Get(keys::TRAINS), "");
    store->SetString("TRAINS", "1#1#0");
    EXPECT_EQ(prefs::Get(keys::TRAINS), "1#1#0");
    prefs::Set(keys::FreeCashAddedTime, "2024-01-02 03:04:05");
    EXPECT_EQ(store->GetString("FreeCashAddedTime"), "2024-01-02 03:04:05");
}

} // namespace
