/*
 * Starts a game scene, makes the settings store fail its writes as a full disk would, and adds
 * coins, so the notice must appear with the store's error text; once writes succeed, a retry must
 * empty the queue and hide it.
 */
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/settings/settings_store.h"
#include "run/game_scene_fixture.h"
#include "state/prefs.h"
#include "state/progress.h"

namespace {

using testing_support::GameSceneFixture;

class SaveNoticeTest : public GameSceneFixture {
protected:
    void SetUp() override { StartScene(); }
    bool NoticeShown() {
        engine::GameObject* panel = AnyObject("SaveNotice");
        return panel && panel->activeInHierarchy();
    }
};

TEST_F(SaveNoticeTest, TheHudSaysSoWhileProgressIsNotBeingSavedAndClearsWhenItIs) {
    EXPECT_FALSE(NoticeShown()) << "a working store needs no notice";

    engine::SettingsStore& store = engine::SettingsStore::Current();
    bool diskFull = true;
    store.SetWriteHookForTesting(
        [&diskFull](std::string_view) { return diskFull ? SQLITE_FULL : SQLITE_OK; });
    progress::AddCoins(250);
    RunFor(1.0);
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(TextOf("SaveNoticeText"), "Progress is not being saved: database or disk is full");

    diskFull = false;
    RunFor(1.0);
    EXPECT_FALSE(NoticeShown()) << "the frame's retry saved it, so the notice should go";
    EXPECT_EQ(store.PendingWrites(), 0u);
    // The hook refers to the local diskFull, so it has to be removed before that variable goes out
    // of scope.
    store.SetWriteHookForTesting({});
}

} // namespace
