/*
 * Runs the settings store against real files and checks what a player would notice: values that
 * outlive a reopen, damaged files put aside, unfamiliar layouts left unwritten, and several
 * connections or processes sharing one database. Each test gets its own temporary directory and a
 * log sink, so it can check both the files on disk and whether the store complained. Most tests
 * write in an inner scope, let the store close, then open a second one, so the second answers from
 * the file and not from the first one's memory. Small helpers damage files or reach the database
 * directly through SQLite, bypassing the store.
 */
#include "engine/settings/settings_store.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

/// Keeps what the "settings" logger said so tests can tell a quiet run from one that complained.
class CaptureSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    struct Line {
        spdlog::level::level_enum level;
        std::string text;
    };
    std::vector<Line> lines;

    // Takes the base sink's own mutex, the one spdlog holds while it calls sink_it_, so counting
    // can't race with a thread that is still logging. Levels compare by rising severity: asking
    // for warn also counts err and critical.
    int CountAtLeast(spdlog::level::level_enum level) {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const Line& line : lines) {
            n += line.level >= level ? 1 : 0;
        }
        return n;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // The payload is only a view into the logger's buffer and is valid just for this call, so
        // the text has to be copied.
        lines.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
};

// Stream buffer iterators copy raw bytes, whitespace and NULs included, which lets tests compare
// whole databases. A file that can't be opened reads as an empty string, not as an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever was there. The stream is flushed and closed on return, so a store opened on
// the next line sees the complete file.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The rfind with start position 0 is a prefix test. It therefore also returns the "-wal" and
// "-shm" companions of a database that was moved aside, and a single corruption can count as up to
// three files. Directory order is unspecified, so sort before indexing.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& item : fs::directory_iterator(dir)) {
        if (item.path().filename().string().rfind("settings.db.corrupt-", 0) == 0) {
            found.push_back(item.path());
        }
    }
    return found;
}

// Owns the temporary directory and the capture sink. The sink is attached before a test can open a
// store, so messages logged during the open are counted too.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "steelrail-settings-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the string itself, so the pattern holds the real
        // directory name only after this call; dir_ must be assigned afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        sink_ = std::make_shared<CaptureSink>();
        logger_ = engine::Log("settings");
        logger_->sinks().push_back(sink_);
    }

    void TearDown() override {
        auto& sinks = logger_->sinks();
        // The logger can outlive this fixture, so the sink is taken off again; otherwise it would
        // stay attached and go on collecting lines from later tests.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The caller owns the result, and destroying it closes the store. Calling this again while an
    // earlier store is alive gives a second, independent store on the same directory, which the
    // concurrency tests rely on.
    std::unique_ptr<SettingsStore> Open() { return SettingsStore::Open(dir_); }

    fs::path dir_;
    std::shared_ptr<CaptureSink> sink_;
    std::shared_ptr<spdlog::logger> logger_;
};

TEST_F(SettingsStoreTest, ValuesSurviveReopen) {
    // The explicit length is needed because a plain literal would end at the embedded NUL, the
    // 36th byte; 38 keeps two bytes beyond it. Quotes and SQL text would break any statement built
    // by pasting the key in, and a NUL would cut short any code that treats it as a C string.
    const std::string awkward("quote ' \" ; DROP TABLE settings; --\0tail", 38);
    {
        auto store = Open();
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_EQ(store->FilePath(), dir_ / "settings.db");
        store->SetInt("totalCoins", 1250);
        store->SetString("playerName", "Ana \xc3\xa9\xe2\x82\xac");
        store->SetString("empty", "");
        store->SetString(awkward, awkward);
        store->SetInt("removed", 5);
        store->DeleteKey("removed");
        store->SetInt("retyped", 3);
        store->SetString("retyped", "now text");
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("totalCoins"), 1250);
    EXPECT_EQ(store->GetString("playerName"), "Ana \xc3\xa9\xe2\x82\xac");
    EXPECT_TRUE(store->HasKey("empty"));
    // A stored empty string is a value, so it must win over the default. Only a missing key or one
    // of the other type gives the default.
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString(awkward), awkward);
    EXPECT_FALSE(store->HasKey("removed"));
    EXPECT_EQ(store->GetInt("removed", -7), -7);
    EXPECT_EQ(store->GetString("retyped"), "now text");
    // Setting a string over an int replaces the type along with the value, so the old 3 must not
    // show through.
    EXPECT_EQ(store->GetInt("retyped", 99), 99);

    const auto all = store->All();
    std::vector<std::string> keys;
    for (const auto& entry : all) {
        keys.push_back(entry.key);
    }
    // All() is expected in key order, not in the order of writing, so "totalCoins", written first,
    // comes last. The indexes below depend on that: all[3] is "retyped" and all.back() is
    // "totalCoins".
    EXPECT_EQ(keys, (std::vector<std::string>{"empty", "playerName", awkward, "retyped", "totalCoins"}));
    EXPECT_EQ(all.back().type, SettingsStore::Entry::Type::Int);
    EXPECT_EQ(all.back().intValue, 1250);
    EXPECT_EQ(all[3].type, SettingsStore::Entry::Type::String);
    EXPECT_EQ(all[3].text, "now text");
    EXPECT_EQ(sink_->CountAtLeast(spdlog::level::warn), 0);
}

TEST_F(SettingsStoreTest, MissingAndWrongTypeKeysGiveTheDefault) {
    auto store = Open();
    store->SetInt("anInt", 42);
    store->SetString("aString", "17");
    store->SetInt("Coins", 1);
    store->SetInt("coins", 2);

    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetInt("missing", 5), 5);
    EXPECT_EQ(store->GetString("missing"), "");
    EXPECT_EQ(store->GetString("missing", "fallback"), "fallback");
    // A string holding digits is still a string: no conversion either way.
    EXPECT_EQ(store->GetInt("aString"), 0);
    EXPECT_EQ(store->GetInt("aString", -3), -3);
    EXPECT_EQ(store->GetString("anInt"), "");
    EXPECT_EQ(store->GetString("anInt", "d"), "d");
    EXPECT_TRUE(store->HasKey("aString"));
    // Keys are case-sensitive: "Coins" and "coins" hold 1 and 2 side by side, and a third spelling
    // finds neither.
    EXPECT_FALSE(store->HasKey("ANINT"));
    EXPECT_EQ(store->GetInt("Coins"), 1);
    EXPECT_EQ(store->GetInt("coins"), 2);
    EXPECT_EQ(store->GetInt("COINS", -1), -1);
    // Deleting a key that does not exist is harmless.
    store->DeleteKey("never-written");
    EXPECT_EQ(sink_->CountAtLeast(spdlog::level::warn), 0);
}

TEST_F(SettingsStoreTest, ThirtyTwoBitEdgeValuesRoundTrip) {
    const std::vector<int> values{INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};
    {
        auto store = Open();
        for (size_t i = 0; i < values.size(); ++i) {
            store->SetInt("v" + std::to_string(i), values[i]);
        }
    }
    auto store = Open();
    for (size_t i = 0; i < values.size(); ++i) {
        // The default 12345 is not among the values, so a lost or unreadable entry can't pass for
        // a correct one, as 0 could.
        EXPECT_EQ(store->GetInt("v" + std::to_string(i), 12345), values[i]) << "index " << i;
    }
}

// One way to damage a store. The function receives the full path of settings.db in an otherwise
// empty directory and must leave a file there that the store will judge corrupt.
struct CorruptCase {
    const char* name;
    void (*make)(const fs::path& file);
};

// Fills 8192 bytes with a fixed pattern, so each run sees the same file. It starts 7, 138, 13 (269
// & 0xff), which can't be mistaken for SQLite's header text.
void WriteGarbage(const fs::path& file) {
    std::string bytes;
    for (int i = 0; i < 8192; ++i) {
        bytes.push_back(static_cast<char>((i * 131 + 7) & 0xff));
    }
    WriteFile(file, bytes);
}

void WriteShortGarbage(const fs::path& file) {
    WriteFile(file, "not a database");
}

/// Runs SQL on the file through a connection of its own, as another program would.
void Exec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // SQLite allocates the message and the caller frees it; freeing null does nothing, so the
    // success path needs no check. Closing matters as well: callers read the file's bytes or open
    // a store on it right afterwards.
    sqlite3_free(error);
    sqlite3_close(db);
}

/// The first column of the first row `sql` gives, read past the store.
std::string QueryOne(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // This marker also comes back when the open or the prepare fails, so a broken query shows up
    // as a failed comparison instead of an empty string. SQL NULL has a marker of its own.
    std::string answer = "<no row>";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // The text belongs to the statement and dies with the finalize below, so it is copied
            // here. SQLite converts numbers to text on the way, which is why callers compare an
            // integer column with "7".
            answer = text ? text : "<null>";
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return answer;
}

// Builds a sound store large enough to damage in chosen places, and returns its bytes. 400 values
// of 200 characters are 80,000 bytes of text, well above the 32,768 (8 pages of 4096) checked
// below. The path must end in settings.db, since the store is opened by directory while the bytes
// are read back by file name.
std::string FilledDatabase(const fs::path& file) {
    {
        auto store = SettingsStore::Open(file.parent_path());
        for (int i = 0; i < 400; ++i) {
            store->SetString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
        }
    }
    // Closing the last connection folds the WAL back in, so the damage lands in the real pages.
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
    std::string bytes = ReadFile(file);
    EXPECT_GT(bytes.size(), 8 * 4096u);
    return bytes;
}

// Everything after the first page is overwritten: the first read of a table fails outright.
void WriteOverwrittenPages(const fs::path& file) {
    std::string bytes = FilledDatabase(file);
    std::fill(bytes.begin() + 4096, bytes.end(), static_cast<char>(0xA5));
    WriteFile(file, bytes);
}

// One b-tree page claims an impossible cell count: the file opens and its schema reads fine,
// only the integrity check at open finds it.
void WriteBadCellCount(const fs::path& file) {
    std::string bytes = FilledDatabase(file);
    // A b-tree page header keeps its cell count in bytes 3 and 4, high byte first. On the third
    // page those are file offsets 8195 and 8196, and setting both to 0xff claims 65535 cells, far
    // more than 4096 bytes can hold.
    bytes[2 * 4096 + 3] = static_cast<char>(0xff);
    bytes[2 * 4096 + 4] = static_cast<char>(0xff);
    WriteFile(file, bytes);
}

// Adds a parameter to the shared fixture, so every kind of damage runs in a directory and with a
// sink of its own.
class CorruptStoreTest : public SettingsStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptStoreTest, IsMovedAsideAndAFreshStoreKeepsNewValues) {
    const fs::path file = dir_ / "settings.db";
    GetParam().make(file);
    // The reference copy is taken before any store sees the damage. The stale companions are
    // written only after make() has run, because FilledDatabase opens a store itself and expects
    // no -wal to remain.
    const std::string damaged = ReadFile(file);
    WriteFile(dir_ / "settings.db-wal", "stale wal");
    WriteFile(dir_ / "settings.db-shm", "stale shm");
    WriteFile(dir_ / "screenshot.png", "keep me");
    fs::create_directory(dir_ / "cache");
    WriteFile(dir_ / "cache" / "image.bin", "and me");

    {
        auto store = Open();
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_EQ(store->GetInt("totalCoins", -1), -1);
        store->SetInt("totalCoins", 77);
        store->SetString("name", "after");
        // Saving works, so there is no save problem; the player is told all the same, and the
        // notice outlives the first successful save.
        EXPECT_EQ(store->SaveProblem(), "");
        EXPECT_EQ(store->Notice(), "The save file was damaged; it was put aside and a new one started");
    }
    EXPECT_GE(sink_->CountAtLeast(spdlog::level::warn), 1);

    // The database with its -wal and -shm, still paired by name. The -shm is only an index that
    // SQLite rebuilds on open, so its content is not expected to survive.
    auto aside = AsideFiles(dir_);
    ASSERT_EQ(aside.size(), 3u);
    // The database's name is a prefix of the other two, so it sorts first, and "-shm" sorts before
    // "-wal". That makes the three indexes below reliable.
    std::sort(aside.begin(), aside.end());
    const fs::path& main = aside[0];
    EXPECT_EQ(aside[1], main.string() + "-shm");
    EXPECT_EQ(aside[2], main.string() + "-wal");
    EXPECT_EQ(ReadFile(main), damaged);
    EXPECT_EQ(ReadFile(main.string() + "-wal"), "stale wal");

    EXPECT_EQ(ReadFile(dir_ / "screenshot.png"), "keep me");
    EXPECT_EQ(ReadFile(dir_ / "cache" / "image.bin"), "and me");

    // The sink still holds the warnings from the first open, so the reopen is judged by whether
    // the count grows, not by whether it is zero.
    const int warningsBefore = sink_->CountAtLeast(spdlog::level::warn);
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("totalCoins"), 77);
    EXPECT_EQ(reopened->GetString("name"), "after");
    EXPECT_EQ(reopened->Notice(), "") << "the next session has nothing to be told";
    EXPECT_EQ(sink_->CountAtLeast(spdlog::level::warn), warningsBefore) << "the fresh store was judged bad";
    EXPECT_EQ(AsideFiles(dir_).size(), 3u);
}

// The last argument names each case from its struct, so a failure reads as "Garbage" and not as an
// index. GoogleTest accepts only unique names made of letters, digits and underscores here.
INSTANTIATE_TEST_SUITE_P(Kinds, CorruptStoreTest,
                         ::testing::Values(CorruptCase{"Garbage", WriteGarbage},
                                           CorruptCase{"ShortGarbage", WriteShortGarbage},
                                           CorruptCase{"OverwrittenPages", WriteOverwrittenPages},
                                           CorruptCase{"BadCellCount", WriteBadCellCount}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SettingsStoreTest, ExtraTablesAndColumnsAreLeftAloneAndTheStoreWorksAsUsual) {
    const fs::path file = dir_ / "settings.db";
    // The temporary store is destroyed at the end of this statement, so the database is closed
    // before Exec alters its tables.
    Open()->SetInt("totalCoins", 1250);
    // What a newer game or a tool might add: a column of its own (with a default), another
    // table, and a column in every table we use.
    Exec(file, "ALTER TABLE settings ADD COLUMN synced INTEGER NOT NULL DEFAULT 0;"
               "UPDATE settings SET synced = 7;"
               "ALTER TABLE events ADD COLUMN session TEXT;"
               "ALTER TABLE notifications ADD COLUMN channel TEXT DEFAULT 'main';"
               "CREATE TABLE cloud(account TEXT, token TEXT); INSERT INTO cloud VALUES('ana', 't0k3n');");
    {
        auto store = Open();
        EXPECT_TRUE(store->IsPersistent());
        EXPECT_FALSE(store->IsReadOnly());
        EXPECT_EQ(store->GetInt("totalCoins"), 1250);
        store->SetInt("totalCoins", 1300);
        store->SetString("name", "Ana");
        store->Events().Record("purchase", "train2");
        EXPECT_GT(store->Notifications().Schedule("Daily", "Free coins", 1000.0), 0);
        EXPECT_EQ(store->SaveProblem(), "");
        EXPECT_EQ(store->Notice(), "");
        EXPECT_EQ(store->PendingWrites(), 0u);
    }
    EXPECT_TRUE(AsideFiles(dir_).empty()) << "a store with more than we use was moved aside";
    EXPECT_EQ(sink_->CountAtLeast(spdlog::level::warn), 0);
    auto store = Open();
    EXPECT_EQ(store->GetInt("totalCoins"), 1300);
    EXPECT_EQ(store->GetString("name"), "Ana");
    EXPECT_EQ(store->Events().All().size(), 1u);
    EXPECT_EQ(store->Notifications().All().size(), 1u);
    // Closes the store before the file is queried directly, so the answers come from what was left
    // on disk.
    store.reset();
    // The value 7 was chosen to differ from the column's default of 0. If saving 1300 deleted the
    // row and inserted a new one, synced would fall back to 0; 7 shows the row was updated in
    // place.
    EXPECT_EQ(QueryOne(file, "SELECT synced FROM settings WHERE key = 'totalCoins'"), "7")
        << "an update wiped a column it does not know";
    EXPECT_EQ(QueryOne(file, "SELECT token FROM cloud WHERE account = 'ana'"), "t0k3n");
}

// The owner column is NOT NULL with no default, so a statement that doesn't supply it is refused.
// The table can still be read, which separates this case from damage: the new value lives on in
// the session, one write stays pending, and the row on disk keeps 1250.
TEST_F(SettingsStoreTest, AnExtraColumnThatMustBeFilledIsASaveProblemNeverAMoveAside) {
    const fs::path file = dir_ / "settings.db";
    Exec(file, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, int_value INTEGER, "
               "text_value TEXT, owner TEXT NOT NULL);"
               "INSERT INTO settings VALUES('totalCoins', 'int', 1250, NULL, 'ana');");
    auto store = Open();
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("totalCoins"), 1250);
    store->SetInt("totalCoins", 1300);
    EXPECT_EQ(store->GetInt("totalCoins"), 1300) << "the session lost the value it just set";
    EXPECT_EQ(store->PendingWrites(), 1u);
    // SaveProblem() carries SQLite's own wording, while Notice() is the sentence meant for the
    // player. Only a part of the former is matched, so text around it may change.
    EXPECT_NE(store->SaveProblem().find("NOT NULL constraint failed: settings.owner"), std::string::npos)
        << store->SaveProblem();
    EXPECT_EQ(store->Notice(),
              "Progress will not be saved: the save file is laid out for another version of the game");
    store.reset();
    EXPECT_TRUE(AsideFiles(dir_).empty());
    EXPECT_EQ(QueryOne(file, "SELECT int_value || ' ' || owner FROM settings WHERE key = 'totalCoins'"),
              "1250 ana");
}

// A sound database whose layout the store can't write to. The SQL runs on a file that doesn't
// exist yet, so it has to create every table it needs.
struct ForeignCase {
    const char* name;
    const char* sql;
    int coinsAtOpen; ///< what can still be read of the player's balance (the default, -1, if none)
};

class ForeignStoreTest : public SettingsStoreTest, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignStoreTest, IsReadAsFarAsItGoesNeverWrittenNorMovedAside) {
    const fs::path file = dir_ / "settings.db";
    Exec(file, GetParam().sql);
    // Compared byte for byte at the end, which is stricter than comparing rows: creating a missing
    // table or merely switching the file to WAL mode, which is recorded in its header, would
    // already fail the test.
    const std::string before = ReadFile(file);
    {
        auto store = Open();
        EXPECT_TRUE(store->IsPersistent());
        EXPECT_TRUE(store->IsReadOnly());
        EXPECT_EQ(store->GetInt("totalCoins", -1), GetParam().coinsAtOpen);
        store->SetInt("totalCoins", 99);
        store->SetString("name", "in session");
        EXPECT_EQ(store->GetInt("totalCoins"), 99) << "the session lost the value it just set";
        EXPECT_EQ(store->GetString("name"), "in session");
        // Asks outright for the session's values to be saved. The file must stay untouched even
        // then, and the problem must be reported.
        store->Flush();
        EXPECT_NE(store->SaveProblem(), "");
        EXPECT_EQ(store->Notice(),
                  "Progress will not be saved: the save file is laid out for another version of the game");
    }
    EXPECT_TRUE(AsideFiles(dir_).empty()) << "a sound database was moved aside for its layout";
    EXPECT_EQ(ReadFile(file), before) << "a file laid out for another version was changed";
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
}

// The cases go from nothing readable to everything readable: the first yields the default -1, the
// other two the stored 1250. All three must end up read-only, whichever table is the odd one.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ForeignStoreTest,
    ::testing::Values(
        // Nothing we can read in the settings table at all.
        ForeignCase{"SettingsTableOfOtherColumns",
                    "CREATE TABLE settings(k TEXT, v BLOB); INSERT INTO settings VALUES('totalCoins', 1);",
                    -1},
        // The progress is all there; only a table beside it is laid out otherwise.
        ForeignCase{
            "NotificationsLackAColumn",
            "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, int_value INTEGER, "
            "text_value TEXT); INSERT INTO settings VALUES('totalCoins', 'int', 1250, NULL);"
            "CREATE TABLE notifications(id INTEGER PRIMARY KEY, title TEXT);",
            1250},
        // Every column is there by name, but the key is not unique, so no value can be replaced.
        ForeignCase{"KeyNotUnique",
                    "CREATE TABLE settings(key TEXT, type TEXT, int_value INTEGER, text_value TEXT);"
                    "INSERT INTO settings VALUES('totalCoins', 'int', 1250, NULL);",
                    1250}),
    [](const auto& test) { return std::string(test.param.name); });

// SQLite treats a zero-length file as a new, empty database, so nothing is lost by using it and
// there is nothing to put aside or warn about.
TEST_F(SettingsStoreTest, EmptyFileIsAValidStoreNotACorruptOne) {
    WriteFile(dir_ / "settings.db", "");
    auto store = Open();
    store->SetInt("a", 1);
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_TRUE(AsideFiles(dir_).empty());
    EXPECT_EQ(sink_->CountAtLeast(spdlog::level::warn), 0);
}

TEST_F(SettingsStoreTest, SecondCorruptionInTheSameSecondGetsItsOwnName) {
    WriteGarbage(dir_ / "settings.db");
    // Opening alone moves the garbage aside and starts a fresh store. Closing it at once leaves
    // settings.db free to be overwritten with the second garbage.
    Open().reset();
    WriteFile(dir_ / "settings.db", "second garbage file");
    Open().reset();
    // Two files mean the second move found a name of its own; had it reused the first name, one
    // damaged file would have replaced the other.
    EXPECT_EQ(AsideFiles(dir_).size(), 2u);
}

TEST_F(SettingsStoreTest, UnusableDirectoryFallsBackToMemory) {
    WriteFile(dir_ / "plain-file", "x");
    // A path beneath a regular file can't be created by any user, root included, so this fails
    // dependably where a directory without write permission might not.
    auto store = SettingsStore::Open(dir_ / "plain-file" / "data");
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_GE(sink_->CountAtLeast(spdlog::level::err), 1);
    store->SetInt("coins", 3);
    store->SetString("name", "mem");
    EXPECT_EQ(store->GetInt("coins"), 3);
    EXPECT_EQ(store->GetString("name"), "mem");
    EXPECT_EQ(ReadFile(dir_ / "plain-file"), "x");
}

TEST_F(SettingsStoreTest, TwoConnectionsSeeEachOthersWritesAtOnce) {
    auto first = Open();
    auto second = Open();
    for (int i = 0; i < 200; ++i) {
        first->SetInt("a" + std::to_string(i), i);
        second->SetInt("b" + std::to_string(i), -i);
        // Read-modify-write on a shared counter, alternating connections: each must see the last commit.
        auto& writer = i % 2 == 0 ? first : second;
        // The two stores take turns, 100 increments each. If either answered from a stale copy, an
        // increment would be lost and the total would fall short of 200.
        writer->SetInt("counter", writer->GetInt("counter") + 1);
        // The defaults can't be mistaken for data: "b" values run from 0 down to -199, so 1 means
        // missing, and "a" values are never negative, so -1 does.
        ASSERT_EQ(first->GetInt("b" + std::to_string(i), 1), -i);
        ASSERT_EQ(second->GetInt("a" + std::to_string(i), -1), i);
    }
    EXPECT_EQ(first->GetInt("counter"), 200);
    // 200 "a" keys, 200 "b" keys and the one counter.
    EXPECT_EQ(second->All().size(), 401u);
    EXPECT_EQ(sink_->CountAtLeast(spdlog::level::warn), 0);
}

// Forks three writers, holds them at a pipe until all exist, then checks that every key arrived.
// The parent keeps no store open across the fork, because an SQLite connection must not be carried
// into a child process.
TEST_F(SettingsStoreTest, ProcessesWritingTogetherLoseNothing) {
    constexpr int kChildren = 3;
    constexpr int kWrites = 300;
    int startPipe[2];
    ASSERT_EQ(pipe(startPipe), 0);
    Open().reset(); // create the file first so every process opens an existing database

    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // read() reports end of file only when every copy of the write end is closed. A child
            // that kept its inherited copy would wait for itself forever.
            close(startPipe[1]);
            auto store = Open();
            char go = 0;
            const bool started = read(startPipe[0], &go, 1) == 0; // released when the parent closes it
            bool ok = started && store->IsPersistent();
            for (int i = 0; i < kWrites && ok; ++i) {
                const std::string key = "p" + std::to_string(c) + "/" + std::to_string(i);
                // Each child has a number range of its own: child 2 at step 299 writes 200299
                // under "p2/299". A value that landed under the wrong key would be recognised.
                store->SetInt(key, c * 100000 + i);
                store->SetString("last" + std::to_string(c), key);
                ok = store->GetInt(key, -1) == c * 100000 + i;
            }
            // The sink is a copy in the child's memory that the parent can't see, so warnings have
            // to be reported through the exit status.
            ok = ok && sink_->CountAtLeast(spdlog::level::warn) == 0;
            store.reset();
            // _exit skips destructors and exit handlers, so the child neither returns into
            // GoogleTest nor runs TearDown, which would delete the directory under its siblings.
            // The store is reset by hand just before for the same reason: nothing else would close
            // it.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(startPipe[0]);
    close(startPipe[1]);

    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << pid << " status " << status;
    }

    auto store = Open();
    // Each child leaves 300 numbered keys and one "last" key, so 3 * 301 = 903 entries.
    EXPECT_EQ(store->All().size(), static_cast<size_t>(kChildren * (kWrites + 1)));
    for (int c = 0; c < kChildren; ++c) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string key = "p" + std::to_string(c) + "/" + std::to_string(i);
            ASSERT_EQ(store->GetInt(key, -1), c * 100000 + i) << key;
        }
        EXPECT_EQ(store->GetString("last" + std::to_string(c)),
                  "p" + std::to_string(c) + "/" + std::to_string(kWrites - 1));
    }
    EXPECT_TRUE(AsideFiles(dir_).empty());
}

TEST_F(SettingsStoreTest, EventsAndNotificationsPersistInOrder) {
    const double before =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    {
        auto store = Open();
        store->Events().Record("level_start", "3");
        store->Events().Record("purchase", "");
        store->Events().Record("level_start", "4");
        const long long late = store->Notifications().Schedule("Come back", "Your train waits", 2000.0);
        // Scheduled second but due first, so the list read back below tells order by fire time
        // from order of insertion.
        const long long early = store->Notifications().Schedule("Daily", "Free coins", 1000.0);
        EXPECT_GT(late, 0);
        EXPECT_NE(early, late);
    }
    const double after =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto store = Open();
    const auto events = store->Events().All();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "level_start");
    EXPECT_EQ(events[0].param, "3");
    EXPECT_EQ(events[1].name, "purchase");
    EXPECT_EQ(events[2].param, "4");
    for (const auto& event : events) {
        // One second of slack on both sides leaves room for rounding in the stored time.
        EXPECT_GE(event.at, before - 1.0);
        EXPECT_LE(event.at, after + 1.0);
    }
    const auto list = store->Notifications().All();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].title, "Daily");
    EXPECT_EQ(list[0].fireAt, 1000.0);
    EXPECT_EQ(list[1].body, "Your train waits");
    // Events and notifications are kept apart from the key/value entries.
    EXPECT_TRUE(store->All().empty());

    store->Notifications().CancelAll();
    EXPECT_TRUE(store->Notifications().All().empty());
    EXPECT_EQ(store->Events().All().size(), 3u);
}

TEST_F(SettingsStoreTest, CurrentFallsBackToMemoryUntilAStoreIsSet) {
    // The current store is shared by the whole process, so the test clears it first and again at
    // the end; no other test then depends on what this one left.
    SettingsStore::SetCurrent(nullptr);
    SettingsStore& fallback = SettingsStore::Current();
    EXPECT_FALSE(fallback.IsPersistent());
    fallback.SetInt("inMemory", 9);
    EXPECT_EQ(&SettingsStore::Current(), &fallback);
    EXPECT_EQ(SettingsStore::Current().GetInt("inMemory"), 9);

    auto store = Open();
    SettingsStore::SetCurrent(store.get());
    EXPECT_EQ(&SettingsStore::Current(), store.get());
    SettingsStore::Current().SetInt("persisted", 4);
    EXPECT_EQ(store->GetInt("persisted"), 4);

    // A destroyed store must never stay reachable as the current one.
    store.reset();
    // Destroying the store has to unregister it, or Current() would hand out a dangling reference.
    // The same fallback object as before must return, not a new one.
    EXPECT_EQ(&SettingsStore::Current(), &fallback);
    SettingsStore::SetCurrent(nullptr);
}

} // namespace
