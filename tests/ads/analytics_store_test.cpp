// Analytics events stay on this machine, in the store's events table, and the crash reporter
// leaves its reports in the data directory.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ads/firebase_controller.h"
#include "engine/core/crash_report.h"
#include "engine/settings/settings_store.h"
#include "support/fixture.h"

namespace {

TEST(AnalyticsStoreTest, TheTableKeepsTheNewestTenThousandEvents) {
    testing_support::TempDir dir;
    auto store = engine::SettingsStore::Open(dir.path());
    {
        engine::SettingsStore::Batch batch(*store);
        for (int i = 0; i < 10005; ++i) {
            store->Events().Record("E" + std::to_string(i), "");
        }
    }
    const auto events = store->Events().All();
    ASSERT_EQ(events.size(), 10000u);
    EXPECT_EQ(events.front().name, "E5");
    EXPECT_EQ(events.back().name, "E10004");
}

/// The files of the crash folder under `dir`, read whole.
std::vector<std::string> Reports(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (const auto& f : std::filesystem::directory_iterator(dir / "crashes")) {
        std::ifstream in(f.path());
        std::stringstream text;
        text << in.rdbuf();
        out.push_back(text.str());
    }
    return out;
}

TEST(CrashReportTest, AnUncaughtExceptionAndACaughtOneEachLeaveAReportWithWhatAndABacktrace) {
    testing_support::TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::crash::Install(dir.path().string());
        FirebaseController::LogCaughtException();
        // Nothing may catch it: the test framework would, around a test's body.
        []() noexcept {
            FirebaseController::ThrowUncaughtException();
        }();
        _exit(0); // not reached: the exception ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the process still ends as it would have";
    const auto reports = Reports(dir.path());
    ASSERT_EQ(reports.size(), 2u);
    int uncaught = 0;
    for (const std::string& r : reports) {
        EXPECT_NE(r.find("backtrace:"), std::string::npos) << r;
        if (r.find("what: uncaught exception: test of the crash reporter") != std::string::npos) {
            ++uncaught;
        } else {
            EXPECT_NE(r.find("what: caught exception: test of the crash reporter"), std::string::npos) << r;
        }
    }
    EXPECT_EQ(uncaught, 1);
}

} // namespace
