/*
 * Checks the loading of the game's JSON content by breaking it in known ways and matching the
 * error text. Shipped files are parsed, one field is changed, and the result is turned back into
 * text and sent through the same rules the readers hand out. Further tests put a folder, a pipe or
 * an oversized file where content is expected, and one starts the whole game on a damaged copy.
 * The content directory is process-wide state, shared by the helper that reads shipped files and
 * the test that redirects it, so a redirect must not outlive its test.
 */
#include <array>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "frontend/levelselection_new.h"
#include "race/race_content.h"
#include "scenes/popup_animations.h"
#include "scenes/tutorial_scene.h"
#include "state/content.h"
#include "state/level_string.h"
#include "state/section_content.h"
#include "support/fixture.h"
#include "world/themes_manager.h"
#include "world/track_builder.h"
#include "world/train_factory.h"

namespace {

using nlohmann::json;

/// One content file with its reader's checks, as the game loads it.
struct Reader {
    const char* file;
    // A span does not own what it points at, so the rule table behind it has to outlive this
    // struct.
    std::span<const content::Rule> rules;
    // Null where the field rules are enough. It covers what one field's rule cannot see, such as
    // the summed length of a section's pieces.
    content::ExtraCheck extra;
};

// Matches the name against the known files; a name that matches none falls through to the section
// rules. A new content file therefore needs its own branch, or it would be checked against the
// wrong rules without any complaint here.
Reader ReaderFor(const std::string& file) {
    if (file == "trains.json") {
        return {"trains.json", TrainFactory::ContentRules(), nullptr};
    }
    if (file == "levels.json") {
        return {"levels.json", levelselectionNew::ContentRules(), &levelselectionNew::CheckLevelStrings};
    }
    if (file == "race.json") {
        return {"race.json", RaceContent::ContentRules(), nullptr};
    }
    if (file == "tutorial.json") {
        return {"tutorial.json", TutorialContentRules(), nullptr};
    }
    if (file == "ui/popups.json") {
        return {"ui/popups.json", PopupAnimations::ContentRules(), &PopupAnimations::Check};
    }
    return {"sections.json", TrackBuilder::ContentRules(), &TrackBuilder::CheckLengths};
}

// Reads from whatever directory is set at the time of the call. A file that cannot be opened makes
// the JSON parser throw, which fails the test at once rather than handing back an empty document.
json Shipped(const std::string& file) {
    return json::parse(std::ifstream(content::Directory() + "/" + file));
}

// The document is dumped to text and parsed again, so an altered tree goes through the parser and
// the rules just as file text does. Themes must be picked out before ReaderFor is asked, because
// it has no branch for them and would answer with the section rules.
content::Document Check(const std::string& file, const json& doc) {
    if (file == "themes.json") {
        return ThemeRecords::Parse(doc.dump()); // its extra check is the reader's own
    }
    const Reader r = ReaderFor(file);
    return content::Parse(doc.dump(), r.file, r.rules, r.extra);
}

// Each name needs a branch in Check or ReaderFor, apart from sections.json, which is the
// fall-through case.
constexpr const char* kCheckedFiles[] = {"trains.json", "levels.json",   "sections.json", "themes.json",
                                         "race.json",   "tutorial.json", "ui/popups.json"};

TEST(ContentTest, TheShippedContentPassesItsReadersChecks) {
    for (const char* file : kCheckedFiles) {
        const content::Document doc = Check(file, Shipped(file));
        EXPECT_TRUE(doc.ok()) << doc.error;
        // A refused document has empty JSON, so this also catches one that reports no error yet
        // carries nothing.
        EXPECT_FALSE(doc.json.empty()) << file;
    }
}

/// One field of a shipped file changed, and the error that must come of it: the file and the
/// JSON pointer of the field, and for a bound the bound itself.
struct Mutation {
    const char* file;
    // List positions count from zero: /trains/3/torque is the torque of the fourth train.
    const char* pointer;
    // A string needs its own quotes inside the literal, hence R"("fast")"; a bare fast would not
    // parse.
    const char* value; // JSON text
    // Matched as a substring, so a row may give only the telling part of the message.
    const char* error;
};

class ContentMutationTest : public ::testing::TestWithParam<Mutation> {};

TEST_P(ContentMutationTest, RefusesTheFileNamingItAndTheField) {
    const Mutation m = GetParam();
    json doc = Shipped(m.file);
    // Indexing a mutable document by pointer creates a missing member instead of failing. A
    // misspelt pointer would add a new field and leave the intended one untouched, so pointers
    // must follow the shipped files exactly.
    doc[json::json_pointer(m.pointer)] = json::parse(m.value);
    const content::Document checked = Check(m.file, doc);
    ASSERT_FALSE(checked.ok()) << m.pointer;
    // rfind with position 0 can match only at the very start, so this is a prefix test: the
    // message has to open with the file name and a colon.
    EXPECT_EQ(checked.error.rfind(std::string(m.file) + ": ", 0), 0u) << checked.error;
    EXPECT_NE(checked.error.find(m.error), std::string::npos) << checked.error;
    EXPECT_TRUE(checked.json.empty()); // nothing of a refused file is used
}

// Mostly values of the wrong JSON type. Two kinds of row differ: 2.5 is a number but not a whole
// one, and a two-entry _pos is a list of the wrong size. The pointers rely on the order of entries
// in the shipped files, so reordering or shortening those lists can break rows here.
INSTANTIATE_TEST_SUITE_P(
    Types, ContentMutationTest,
    ::testing::Values(
        Mutation{"trains.json", "/trains/3/torque", R"("fast")",
                 "/trains/3/torque must be a whole number, not a string"},
        Mutation{"trains.json", "/trains/1/name", "7", "/trains/1/name must be a string, not a number"},
        Mutation{"trains.json", "/trains", "{}", "/trains must be a list, not an object"},
        Mutation{"trains.json", "/trains/0", "[]", "/trains/0 must be an object, not a list"},
        Mutation{"levels.json", "/levels/0/time_seconds", "2.5",
                 "/levels/0/time_seconds must be a whole number, not 2.5"},
        Mutation{"levels.json", "/levels/2/level_string", "null",
                 "/levels/2/level_string must be a string, not null"},
        Mutation{"sections.json", "/sections/2/route/0/straight", R"("long")",
                 "/sections/2/route/0/straight must be a number, not a string"},
        Mutation{"sections.json", "/sections/1/route/1/switch", "true",
                 "/sections/1/route/1/switch must be an object, not true or false"},
        Mutation{"sections.json", "/sections/0/features/0/kind", "[]",
                 "/sections/0/features/0/kind must be a string, not a list"},
        // What the level page's previews read once threw out of the menu.
        Mutation{"sections.json", "/sections/1/name", "5", "/sections/1/name must be a string, not a number"},
        Mutation{"themes.json", "/landscapes/0/name", "3",
                 "/landscapes/0/name must be a string, not a number"},
        Mutation{"themes.json", "/landscapes/1/sky/top/2", R"("blue")",
                 "/landscapes/1/sky/top/2 must be a number, not a string"},
        Mutation{"themes.json", "/landscapes/0/sun/direction", "{}",
                 "/landscapes/0/sun/direction must be a list of three numbers"},
        Mutation{"themes.json", "/landscapes/2/ground/0", "0.5",
                 "/landscapes/2/ground/0 must be a list, not a number"},
        Mutation{"themes.json", "/backdrops/1/landscape", R"("snow")",
                 "/backdrops/1/landscape must be a whole number, not a string"},
        Mutation{"race.json", "/sections/1", R"("six")", "/sections/1 must be a whole number, not a string"},
        Mutation{"race.json", "/signals/0/redSeconds", "[]",
                 "/signals/0/redSeconds must be a number, not a list"},
        Mutation{"race.json", "/races/0/fee", "true",
                 "/races/0/fee must be a whole number, not true or false"},
        Mutation{"tutorial.json", "/level_string", "0", "/level_string must be a string, not a number"},
        Mutation{"tutorial.json", "/volumes/1/kind", "{}", "/volumes/1/kind must be a string, not an object"},
        Mutation{"tutorial.json", "/volumes/0/at", R"("150")",
                 "/volumes/0/at must be a number, not a string"},
        Mutation{"ui/popups.json", "/animations/0/element", "1",
                 "/animations/0/element must be a string, not a number"},
        Mutation{"ui/popups.json", "/animations/1/time", R"("slow")",
                 "/animations/1/time must be a number, not a string"},
        Mutation{"ui/popups.json", "/animations/0/popup", "1",
                 "/animations/0/popup must be true or false, not a number"},
        Mutation{"ui/popups.json", "/animations/0/effectType", "7",
                 "/animations/0/effectType must be a string, not a number"},
        Mutation{"ui/popups.json", "/animations/2/_pos", "[1, 2]",
                 "/animations/2/_pos has 2 entries, outside the allowed 3 to 3"},
        Mutation{"ui/popups.json", "/animations/1/_textColor", "4",
                 "/animations/1/_textColor must be a palette name or four numbers"},
        Mutation{"ui/popups.json", "/palette", "[]", "/palette must be an object, not a list"}));

// Values of the right type that are still refused. The route row adds up to 9000 + 900 + 900 =
// 10800 m, over the 10000 m total although no piece is. The twenty nines after ts exceed even an
// unsigned 64-bit integer, and 1e39 fits a double but not a 32-bit float, so a range check has to
// come before any narrowing.
INSTANTIATE_TEST_SUITE_P(
    Bounds, ContentMutationTest,
    ::testing::Values(
        Mutation{"trains.json", "/trains/0/carriages", "100000",
                 "/trains/0/carriages is 100000, outside the allowed 0 to 30"},
        Mutation{"trains.json", "/trains/2/length", "1e300",
                 "/trains/2/length is 1e+300, outside the allowed 4 to 60"},
        Mutation{"trains.json", "/trains/4/torque", "-1", "outside the allowed 0 to 1e+06"},
        Mutation{"sections.json", "/sections/1/stations/0/passengers", "1000000",
                 "/sections/1/stations/0/passengers is 1000000, outside the allowed 0 to 40"},
        Mutation{"sections.json", "/sections/0/route/0/straight", "20000", "outside the allowed 1 to 10000"},
        Mutation{"sections.json", "/sections/3/features",
                 "[{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},"
                 "{},{},{}]",
                 "/sections/3/features has 33 entries, outside the allowed 0 to 32"},
        // Each piece within its bound, but the section as a whole too long to lay.
        Mutation{"sections.json", "/sections/0/route",
                 R"([{"straight": 9000}, {"arc": 900, "radius": 500}, {"straight": 900}])",
                 "/sections/0/route lays 10800 m of line, more than the allowed 10000 m"},
        Mutation{"levels.json", "/levels/0/level_string", R"("ts0,x9")",
                 "/levels/0/level_string has 'x9' where a section like ts0"},
        Mutation{"levels.json", "/levels/1/level_string", R"("ts99999999999999999999")",
                 "/levels/1/level_string has 'ts99999999999999999999'"},
        Mutation{"levels.json", "/levels/1/level_string", R"("ts0,,ts1")", "has '' where a section"},
        Mutation{"themes.json", "/landscapes/0/fog/end", "1e300", "/landscapes/0/fog/end is 1e+300"},
        Mutation{"themes.json", "/backdrops/0/landscape", "15", "/backdrops/0/landscape names no landscape"},
        Mutation{"race.json", "/sections", "[]", "/sections has 0 entries, outside the allowed 1 to 20"},
        Mutation{"tutorial.json", "/volumes/2/at", "20000", "/volumes/2/at is 20000, outside the allowed"},
        Mutation{"ui/popups.json", "/animations/3/delay", "1e39", "/animations/3/delay is 1e+39, outside"},
        Mutation{"ui/popups.json", "/animations/0/effectType", R"("wobble")",
                 "/animations/0/effectType 'wobble' is not a known curve"},
        Mutation{"ui/popups.json", "/animations/1/_textColor", R"("mauve")",
                 "/animations/1/_textColor 'mauve' is not in the palette"},
        // A colour naming another colour once recursed without end.
        Mutation{"ui/popups.json", "/palette/gold_title", R"("gold_title")",
                 "/palette/gold_title must be four numbers from 0 to 1"}));

// Four ways to fail before any field rule matters: text cut short, no text, and valid JSON whose
// top level is a list or a string.
TEST(ContentTest, NotJsonOrNotAnObjectIsRefusedWithTheFileName) {
    const Reader r = ReaderFor("trains.json");
    for (const char* text : {"{\"trains\": [", "", "[1, 2]", "\"trains\""}) {
        const content::Document doc = content::Parse(text, "trains.json", r.rules);
        EXPECT_FALSE(doc.ok()) << text;
        EXPECT_EQ(doc.error.rfind("trains.json", 0), 0u) << doc.error;
    }
}

TEST(ContentTest, AMissingFileAFolderOrAnOversizedFileIsRefusedByName) {
    testing_support::TempDir dir;
    const Reader r = ReaderFor("trains.json");
    const auto missing = dir.path() / "trains.json";
    EXPECT_EQ(content::ReadFile(missing, r.rules).error, missing.string() + " is missing");

    // The same path is used again, now taken by a folder, so only the kind of entry differs from
    // the check above.
    std::filesystem::create_directory(missing);
    EXPECT_EQ(content::ReadFile(missing, r.rules).error, missing.string() + " is a folder, not a file");

    const auto big = dir.path() / "levels.json";
    // The temporary stream is closed at the end of this statement, so the two bytes are on disk
    // before the file is resized.
    std::ofstream(big) << "{}";
    // One byte over the limit, the smallest size that must be refused. Growing the file this way
    // avoids writing that much data.
    std::filesystem::resize_file(big, content::kMaxFileBytes + 1);
    const std::string error = content::ReadFile(big, r.rules).error;
    EXPECT_NE(error.find(big.string()), std::string::npos) << error;
    EXPECT_NE(error.find(std::to_string(content::kMaxFileBytes)), std::string::npos) << error;
}

/// `depth` lists one inside the other in an object, the innermost holding `inside`.
std::string Nested(int depth, const std::string& inside = "") {
    // The outer object counts as one level, so only depth - 1 brackets are added: Nested(3) gives
    // {"a": [[]]}. With nothing inside, depth must be at least 2, since Nested(1) leaves the
    // member without a value.
    return "{\"a\": " + std::string(static_cast<std::size_t>(depth - 1), '[') + inside +
           std::string(static_cast<std::size_t>(depth - 1), ']') + "}";
}

TEST(ContentTest, NestingDeeperThanTheLimitIsRefusedBeforeItIsBuilt) {
    // Exactly at the limit and still accepted; the next case is one level deeper, so the pair pins
    // the boundary from both sides.
    const content::Document deepest = content::Parse(Nested(content::kMaxDepth), "deep.json", {});
    EXPECT_TRUE(deepest.ok()) << deepest.error;

    const content::Document over = content::Parse(Nested(content::kMaxDepth + 1), "deep.json", {});
    // The 64 is written out here, so this text has to change along with content::kMaxDepth.
    EXPECT_EQ(over.error.rfind("deep.json nests lists and objects more than 64 deep", 0), 0u) << over.error;
    EXPECT_TRUE(over.json.empty());

    // Deep enough to overflow the stack of any recursive copy, print or destruction of the tree.
    const std::string huge = Nested(100000);
    const content::Document refused = content::Parse(huge, "deep.json", ReaderFor("sections.json").rules);
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.error.find("more than 64 deep"), std::string::npos) << refused.error;
    // Unclosed, and closed in the wrong order: refused by depth all the same, never built.
    EXPECT_FALSE(content::Parse(std::string(100000, '['), "deep.json", {}).ok());
    EXPECT_FALSE(content::Parse("{\"a\":" + std::string(100000, '{'), "deep.json", {}).ok());

    // Brackets inside strings, escaped quotes among them, are text, not nesting.
    const std::string text = std::string(200, '[') + "\\\"" + std::string(200, '{');
    // Both runs of 200 brackets are well past the limit, so counting either would refuse the text.
    // The backslash and quote between them matter: a scan that took the escaped quote for the end
    // of the string would count the second run as nesting.
    const content::Document quoted = content::Parse("{\"a\": \"" + text + "\"}", "text.json", {});
    ASSERT_TRUE(quoted.ok()) << quoted.error;
    EXPECT_EQ(quoted.json["a"], std::string(200, '[') + "\"" + std::string(200, '{'));
}

/// Runs `read` on a thread and gives its result, or "hung" after a few seconds; a hung read of
/// the pipe at `fifo` is then released by opening and closing its writing end, so that even a
/// broken reader ends the test rather than hanging it.
std::string WithinSeconds(const std::filesystem::path& fifo, std::function<std::string()> read) {
    // The async policy forces a real thread; a deferred call would never become ready by waiting.
    // The future's destructor also waits for that thread, so a stuck read must be released before
    // this function can return.
    auto result = std::async(std::launch::async, std::move(read));
    if (result.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
        return result.get();
    }
    // Repeated until the read ends, because a single try may come when the reader does not have
    // the pipe open, or the reader may open it again.
    while (result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        // Without O_NONBLOCK this open could itself block. With it, the open fails at once while
        // nobody is reading. When it succeeds it wakes a reader stuck in open, and the close then
        // gives that reader end of file.
        if (const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) {
            ::close(fd);
        }
    }
    return "hung";
}

TEST(ContentTest, APipeInAFilesPlaceIsRefusedAtOnce) {
    testing_support::TempDir dir;
    const auto fifo = dir.path() / "sections.json";
    // Nothing ever writes to this pipe, so a plain blocking open for reading would wait forever.
    // The reader has to look at the kind of file first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string error =
        WithinSeconds(fifo, [&] { return content::ReadFile(fifo, ReaderFor("sections.json").rules).error; });
    EXPECT_EQ(error, fifo.string() + " is a named pipe, not a regular file");

    content::SetDirectory(dir.path().string());
    // The lambda passes only the file name, so the full path in the expected error also shows that
    // Load looked in the directory just set.
    const std::string loaded = WithinSeconds(fifo, [] {
        return content::Load("sections.json", content::SectionRules(), &content::CheckSectionLengths).error;
    });
    // Done before the check below, so whatever the outcome, later calls to Shipped do not look in
    // this test's folder.
    content::SetDirectory("");
    EXPECT_EQ(loaded, fifo.string() + " is a named pipe, not a regular file");
}

TEST(ContentTest, ARegularFileIsReadWholeUpToItsLimit) {
    testing_support::TempDir dir;
    const auto path = dir.path() / "script.txt";
    // Eight bytes. Binary mode keeps the newline a single byte, and the limits of 8 and 7 below
    // depend on that.
    std::ofstream(path, std::ios::binary) << "press 1\n";
    std::string text = "left over";
    // The limit is inclusive, and an empty return means success. The old text in the buffer shows
    // that a read replaces it rather than appending.
    EXPECT_EQ(content::ReadRegularFile(path, 8, text), "");
    EXPECT_EQ(text, "press 1\n");

    EXPECT_EQ(content::ReadRegularFile(path, 7, text),
              path.string() + " has 8 bytes, more than the allowed 7");
    // A refusal clears the buffer, so a caller that overlooks the error does not go on with the
    // previous contents.
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(content::ReadRegularFile(dir.path() / "none.txt", 8, text),
              (dir.path() / "none.txt").string() + " is missing");
    EXPECT_EQ(content::ReadRegularFile(dir.path(), 8, text),
              dir.path().string() + " is a folder, not a file");
    // Reading this device gives end of file at once, so neither the size limit nor a hang would
    // give it away; only a check of the file's kind refuses it.
    EXPECT_EQ(content::ReadRegularFile("/dev/null", 8, text),
              "/dev/null is a character device, not a regular file");

    std::ofstream(dir.path() / "empty.txt");
    text = "left over";
    EXPECT_EQ(content::ReadRegularFile(dir.path() / "empty.txt", 8, text), "");
    // An empty file is a success with empty text, so callers must tell failure by the returned
    // error and not by the text.
    EXPECT_TRUE(text.empty());
}

TEST(LevelStringTest, ReadsStationsAndSectionsAndRefusesAnythingElse) {
    const content::LevelString good = content::ParseLevelString("ts0,tn12,ts7");
    ASSERT_TRUE(good.ok()) << good.error;
    ASSERT_EQ(good.tokens.size(), 3u);
    EXPECT_TRUE(good.tokens[0].station);
    EXPECT_FALSE(good.tokens[1].station);
    EXPECT_EQ(good.tokens[1].section, 12);
    EXPECT_EQ(good.tokens[2].section, 7);

    // The last entry begins with a valid token, but its trailing comma leaves an empty one after
    // it, and that refuses the whole string.
    for (const char* bad : {"", "ts", "0", "ts-1", "tx1", "ts1 ", "ts10000", "ts0,"}) {
        const content::LevelString parsed = content::ParseLevelString(bad);
        EXPECT_FALSE(parsed.ok()) << '"' << bad << '"';
        // No partial result: tokens read before the bad one are dropped too.
        EXPECT_TRUE(parsed.tokens.empty()) << bad;
    }
    std::string many = "ts0";
    // The string already holds one token and the loop adds kMaxLevelTokens more, so the total is
    // one over the limit.
    for (std::size_t i = 1; i <= content::kMaxLevelTokens; ++i) {
        many += ",tn1";
    }
    EXPECT_NE(content::ParseLevelString(many).error.find(std::to_string(content::kMaxLevelTokens)),
              std::string::npos);
}

/// Runs the game binary on a content folder; its standard error and exit status.
struct GameRun {
    std::string err;
    // Holds the raw value from std::system, which on Linux is a wait status: an exit code of 1
    // shows up as 256. Only a comparison with 0 can be read directly.
    int status = -1;
};

GameRun RunOn(const std::filesystem::path& contentDir, const std::filesystem::path& dataDir) {
    const std::filesystem::path err = dataDir / "stderr.txt";
    // The leading assignment sets the variable for this one command only, leaving the test
    // process's own environment alone. Standard output is discarded, so the log checks see
    // standard error alone.
    const std::string command = "STEELRAIL_CONTENT=" + contentDir.string() + " " + STEELRAIL_BINARY + " " +
                                std::string(testing_support::kPlainGameFlags) +
                                " --headless --scene Game_levels --seconds 3 --data-dir " + dataDir.string() +
                                " >/dev/null 2>" + err.string();
    GameRun run;
    // Returns only after the game has exited, so the error file is complete when it is opened
    // below.
    run.status = std::system(command.c_str());
    std::ifstream in(err);
    run.err.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

TEST(ContentGameTest, ABrokenFileIsLoggedAndTheGameRunsWithoutIt) {
    testing_support::TempDir dir;
    const auto contentDir = dir.path() / "content";
    // Works on a copy so that the shipped files stay untouched. It has to be recursive because the
    // popups file sits in a subfolder.
    std::filesystem::copy(content::Directory(), contentDir, std::filesystem::copy_options::recursive);
    json trains = Shipped("trains.json");
    trains["trains"][3]["torque"] = "fast";
    std::ofstream(contentDir / "trains.json") << trains.dump();
    // The file has to go first, since a directory cannot be created under a name that is already
    // taken.
    std::filesystem::remove(contentDir / "sections.json");
    std::filesystem::create_directory(contentDir / "sections.json");

    const GameRun run = RunOn(contentDir, dir.path());
    // Both faults are present in the same run: one file with a bad field, one that cannot be read
    // at all. The game must still end normally and report each of them.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("trains.json: /trains/3/torque must be a whole number"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("sections.json is a folder, not a file"), std::string::npos) << run.err;
}

} // namespace
