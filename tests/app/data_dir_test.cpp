/*
 * Runs the real game binary against throwaway data directories and checks its exit status, its
 * printed text and what it leaves on disk. Each test first prepares the state it needs, in-process
 * where it takes the lock or fills the settings store, then RunGame starts the game through the
 * shell and returns a GameRun to compare with that state. The tests share no files, because each
 * has a TempDir of its own.
 */
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/identity.h"
#include "engine/settings/data_dir_lock.h"
#include "engine/settings/settings_store.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
    std::string out; ///< standard output and error together
    int status = -1;
};

GameRun RunGame(const std::string& prefix, const std::string& args) {
    const std::string command = prefix + std::string(STEELRAIL_BINARY) + " " +
                                testing_support::kPlainGameFlags + " " + args + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    GameRun r;
    if (!pipe) {
        return r;
    }
    std::array<char, 4096> buffer{};
    // Reading to the end of the output before pclose keeps the child from blocking on a full pipe.
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get())) {
        r.out.append(buffer.data(), n);
    }
    // pclose is called by hand because its return value carries the exit status; release() keeps
    // the unique_ptr from closing the pipe a second time. The value is a wait status, from which
    // WEXITSTATUS takes the code, such as 3. Anything but a normal exit gives -1.
    const int status = pclose(pipe.release());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(DataDirTest, ASecondGameOnTheSameDataDirectoryIsRefused) {
    testing_support::TempDir dir;
    std::string why;
    const auto held = engine::DataDirLock::Acquire(dir.path(), app::DataDirLockName(), why);
    ASSERT_NE(held, nullptr) << why;
    const GameRun second = RunGame("", "--headless --frames 5 --data-dir " + dir.path().string());
    EXPECT_EQ(second.status, 3) << "a held data directory is told apart from a usage error (2)";
    EXPECT_NE(second.out.find("already running"), std::string::npos) << second.out;
    EXPECT_FALSE(fs::exists(dir.path() / "settings.db")) << "the refused game touched the store";
}

TEST(DataDirTest, PrintingTheSettingsOfAMissingStorePrintsAndCreatesNothing) {
    testing_support::TempDir dir;
    // Only the parent exists, so if this path appears later, the run made it.
    const fs::path data = dir.path() / "never-played";
    const GameRun look = RunGame("", "--settings --data-dir " + data.string());
    EXPECT_EQ(look.status, 0);
    EXPECT_EQ(look.out, "");
    EXPECT_FALSE(fs::exists(data)) << "looking at the settings made a data directory";
}

TEST(DataDirTest, AReadOnlySaveFileShowsItsProgressAndSaysItWillNotBeSaved) {
    testing_support::TempDir dir;
    const fs::path data = dir.path() / "data";
    {
        // The store is closed at the end of this block, before the file turns read-only and the
        // game opens it.
        auto store = engine::SettingsStore::Open(data);
        store->SetInt("totalCoins", 1250);
    }
    // Root writes through any file mode, so the game runs as "nobody" there.
    std::string prefix;
    if (geteuid() == 0) {
        if (access("/usr/bin/setpriv", X_OK) != 0) {
            GTEST_SKIP() << "running as root without setpriv to give up root for the run";
        }
        // The user the game runs as must own the data, so that the mode set below, not the
        // ownership, is what stops writes.
        ASSERT_EQ(std::system(("chown -R nobody " + dir.path().string()).c_str()), 0);
        chmod(dir.path().c_str(), 0755);
        prefix = "/usr/bin/setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    }
    fs::permissions(data / "settings.db",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto before = fs::last_write_time(data / "settings.db");

    const GameRun run = RunGame(prefix, "--headless --frames 30 --report json --data-dir " + data.string());
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("\"total_coins\":1250"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("will not be saved"), std::string::npos) << run.out;

    const GameRun settings = RunGame(prefix, "--settings --data-dir " + data.string());
    EXPECT_EQ(settings.status, 0);
    EXPECT_NE(settings.out.find("totalCoins\tint\t1250\n"), std::string::npos) << settings.out;
    EXPECT_EQ(fs::last_write_time(data / "settings.db"), before);
    for (const auto& item : fs::directory_iterator(data)) {
        EXPECT_EQ(item.path().filename().string().find(".corrupt-"), std::string::npos) << item.path();
    }
}

} // namespace
