// The reminders as the desktop's own timers: each one a transient timer of the user's service
// manager that runs the game to show it, against a private session bus and a stand-in for the
// manager and the notification service.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "desktop/private_bus.h"
#include "engine/desktop/user_timers.h"
#include "engine/ui/text.h"
#include "frontend/front_end_fixture.h"
#include "frontend/setting_page_handler.h"
#include "rewards/notification_handler.h"

namespace {

using nlohmann::json;
using testing_support::PrivateBus;

constexpr double kHour = 3600.0;
constexpr double k2030 = 1893456000.0; // 2030-01-01 00:00:00 UTC
constexpr std::chrono::seconds kSettle{5};

/// What the session offers: a private bus with the stand-in started with `flags`, or no bus.
struct Desktop {
    const char* name;
    bool bus;
    std::vector<std::string> flags;
};

class ReminderTimersTest : public testing_support::FrontEndFixture {
protected:
    /// Sets the session up as `desktop` says; false when the test cannot go on.
    bool UseDesktop(const Desktop& desktop) {
        if (!desktop.bus) {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
            return true;
        }
        StartBus(desktop.flags);
        return !IsSkipped() && !HasFatalFailure();
    }
    /// Starts a private bus with the stand-in and points the game at it.
    void StartBus(const std::vector<std::string>& flags = {}) {
        std::string problem;
        if (!bus.Start(flags, problem)) {
            if (problem == "dbus-daemon is not installed") {
                GTEST_SKIP() << problem;
            }
            FAIL() << problem;
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    }
    void StartGame(double now) {
        Start("GameUI", [now] { NotificationHandler::nowOverride = now; });
        ASSERT_TRUE(NotificationHandler::SettleTimers(kSettle));
    }
    void TearDown() override {
        game.reset();
        bus.Stop();
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        NotificationHandler::nowOverride = 0.0;
    }
    /// The loaded units whose names end with `kind` (".timer", ".service").
    std::map<std::string, json> Units(const std::string& kind) {
        std::map<std::string, json> units;
        const json record = bus.Record();
        for (const auto& [name, properties] : record["units"].items()) {
            if (name.size() > kind.size() &&
                name.compare(name.size() - kind.size(), kind.size(), kind) == 0) {
                units[name] = properties;
            }
        }
        return units;
    }
    std::string ReminderNote() {
        return eng().Find("TXT_REMINDERS_NOTE")->GetComponent<engine::Text>()->text;
    }

    PrivateBus bus;
};

std::string Self() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

TEST_F(ReminderTimersTest, EachReminderIsATimerThatShowsItsTextAndEachStartReplacesThemAll) {
    StartBus({"--foreign", "backup.timer"});
    StartGame(k2030);
    EXPECT_TRUE(NotificationHandler::CanDeliver());

    // One timer per day for two weeks, each at its absolute time, each with a service that runs
    // this very program (no shell) with the title and the message.
    EXPECT_EQ(engine::CalendarTime(k2030 + 24 * kHour), "2030-01-02 00:00:00 UTC");
    EXPECT_EQ(engine::CalendarTime(k2030 + 336 * kHour), "2030-01-15 00:00:00 UTC");
    const std::vector<std::string> texts = NotificationHandler::ContentTexts();
    ASSERT_EQ(texts.size(), 14u);
    const auto checkTimers = [&](double now) -> std::set<std::string> {
        std::map<std::string, std::string> byTime; // calendar time -> unit stem
        for (const auto& [name, properties] : Units(".timer")) {
            if (name == "backup.timer") {
                continue;
            }
            EXPECT_EQ(name.rfind("steelrail-reminder-", 0), 0u) << name;
            EXPECT_EQ(properties["RemainAfterElapse"], false);
            byTime[properties["OnCalendar"].get<std::string>()] = name.substr(0, name.size() - 6);
        }
        EXPECT_EQ(byTime.size(), 14u);
        const std::map<std::string, json> services = Units(".service");
        for (size_t k = 0; k < texts.size(); ++k) {
            const std::string at = engine::CalendarTime(now + 24.0 * kHour * static_cast<double>(k + 1));
            const auto service = services.find(byTime[at] + ".service");
            if (!byTime.count(at) || service == services.end()) {
                ADD_FAILURE() << "no reminder at " << at;
                continue;
            }
            const json exec = service->second["ExecStart"];
            EXPECT_EQ(exec,
                      json::array({json::array(
                          {Self(), {Self(), "--show-notification", "Steelrail", " " + texts[k]}, false})}));
        }
        std::set<std::string> names;
        for (const auto& [name, unused] : Units(".timer")) {
            names.insert(name);
        }
        return names;
    };
    const std::set<std::string> first = checkTimers(k2030);
    EXPECT_TRUE(bus.Calls("StopUnit").empty());

    // A second start, an hour later, stops exactly the game's own timers and starts fourteen new.
    game.reset();
    StartGame(k2030 + kHour);
    const std::set<std::string> second = checkTimers(k2030 + kHour);
    std::set<std::string> stopped;
    for (const json& args : bus.Calls("StopUnit")) {
        stopped.insert(args[0].get<std::string>());
    }
    EXPECT_FALSE(stopped.count("backup.timer"));
    for (const std::string& name : first) {
        EXPECT_EQ(stopped.count(name), name == "backup.timer" ? 0u : 1u) << name;
        EXPECT_EQ(second.count(name), name == "backup.timer" ? 1u : 0u) << name;
    }
    EXPECT_EQ(bus.Calls("StartTransientUnit").size(), 28u);

    // The settings page's switch cancels them all at once, and a start with it off makes none.
    ASSERT_TRUE(Tap("MenuSettingsButton"));
    EXPECT_EQ(ReminderNote(), "");
    ASSERT_TRUE(Tap("BTN_REMINDERS"));
    ASSERT_TRUE(NotificationHandler::SettleTimers(kSettle));
    EXPECT_EQ(Units(".timer").size(), 1u) << bus.Record().dump();
    EXPECT_EQ(Units(".service").size(), 0u);
    game.reset();
    StartGame(k2030 + 2 * kHour);
    EXPECT_EQ(bus.Calls("StartTransientUnit").size(), 28u);
    EXPECT_TRUE(NotificationHandler::CanDeliver());
    EXPECT_EQ(Units(".timer").size(), 1u);
    // Turned on again, they come back.
    ASSERT_TRUE(Tap("MenuSettingsButton"));
    ASSERT_TRUE(Tap("BTN_REMINDERS"));
    ASSERT_TRUE(NotificationHandler::SettleTimers(kSettle));
    checkTimers(k2030 + 2 * kHour);
}

TEST_F(ReminderTimersTest, WithoutAServiceManagerTheScheduleIsKeptAndTheSettingsPageSaysSo) {
    const struct {
        Desktop desktop;
    } cases[] = {
        {{"no session bus", false, {}}},
        {{"a bus without a service manager", true, {"--no-manager"}}},
        {{"a manager that never answers", true, {"--mute-manager"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop.name);
        if (!UseDesktop(c.desktop)) {
            return;
        }
        StartGame(k2030);
        EXPECT_FALSE(NotificationHandler::CanDeliver());
        EXPECT_EQ(game->StateJson()["reminders"].size(), 14u) << "the schedule is kept either way";
        ASSERT_TRUE(Tap("MenuSettingsButton"));
        EXPECT_EQ(ReminderNote(), SettingPageHandler::kRemindersUndeliverable);
        if (c.desktop.bus) {
            EXPECT_TRUE(bus.Calls("StartTransientUnit").empty());
        }
        game.reset();
        bus.Stop();
    }
}

// What a reminder's service runs: the game shows the notification and exits, without a window
// and without touching any saved progress.
TEST_F(ReminderTimersTest, TheGameShowsANotificationAndSaysWhenNoServiceTakesIt) {
    const struct {
        Desktop desktop;
        int status;
    } cases[] = {
        {{"a notification service", true, {}}, 0},
        {{"a bus without one", true, {"--no-notifications"}}, 1},
        {{"no session bus", false, {}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop.name);
        if (!UseDesktop(c.desktop)) {
            return;
        }
        testing_support::TempDir dir;
        const std::string progress = (dir.path() / "progress").string();
        const std::string errors = (dir.path() / "errors.txt").string();
        testing_support::ChildProcess shower({STEELRAIL_BINARY, "--data-dir", progress, "--show-notification",
                                              "Steelrail", " Your train waits"},
                                             errors);
        EXPECT_EQ(shower.Wait(), c.status);
        EXPECT_FALSE(std::filesystem::exists(progress));
        std::ifstream in(errors);
        const std::string said{std::istreambuf_iterator<char>(in), {}};
        if (c.status == 0) {
            const std::vector<json> shown = bus.Calls("Notify");
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], json::array({"Steelrail", 0, "", "Steelrail", " Your train waits",
                                             json::array(), json::array(), -1}));
        } else {
            EXPECT_NE(said.find("steelrail: the notification was not shown"), std::string::npos) << said;
        }
        bus.Stop();
    }
}

} // namespace
