/*
 * Checks that the shipped JSON content passes the rules of the code that reads it, and that
 * altered content is refused with an error naming the file and the field. Most cases load a
 * shipped file, change one field in memory and send the text back through content::Parse with that
 * reader's rules. Others cover text that is not a JSON object, files that cannot be read, and
 * level strings. The last test runs the game binary on a broken content folder to see that errors
 * are logged and the run still ends normally.
 */
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "frontend/levelselection_new.h"
#include "state/content.h"
#include "state/level_string.h"
#include "support/fixture.h"
#include "world/track_builder.h"
#include "world/train_factory.h"

namespace {

using nlohmann::json;

/// One content file with its reader's checks, as the game loads it.
struct Reader {
    const char* file;
    // A span does not own its elements, so the rules must outlive this object.
    std::span<const content::Rule> rules;
    // A check across fields that single rules cannot express, such as the total length of a route.
    // It is null when the rules are enough, as for trains.json.
    content::ExtraCheck extra;
};

// A name other than the first two falls through to the sections reader, so a new content file
// needs its own branch here.
Reader ReaderFor(const std::string& file) {
    if (file == "trains.json") {
        return {"trains.json", TrainFactory::ContentRules(), nullptr};
    }
    if (file == "levels.json") {
        return {"levels.json", levelselectionNew::ContentRules(), &levelselectionNew::CheckLevelStrings};
    }
    return {"sections.json", TrackBuilder::ContentRules(), &TrackBuilder::CheckLengths};
}

json Shipped(const std::string& file) {
    // Each call parses the file anew, so a test can alter its copy without affecting another. A
    // missing or malformed file makes parse throw, which fails the test.
    return json::parse(std::ifstream(content::Directory() + "/" + file));
}

content::Document Check(const std::string& file, const json& doc) {
    const Reader r = ReaderFor(file);
    // Turns the document back into text so that it takes the same path as file contents, parsing
    // included.
    return content::Parse(doc.dump(), r.file, r.rules, r.extra);
}

TEST(ContentTest, TheShippedContentPassesItsReadersChecks) {
    for (const char* file : {"trains.json", "levels.json", "sections.json"}) {
        const content::Document doc = Check(file, Shipped(file));
        EXPECT_TRUE(doc.ok()) << doc.error;
        EXPECT_FALSE(doc.json.empty()) << file;
    }
}

/// One field of a shipped file changed, and the error that must come of it: the file and the
/// JSON pointer of the field, and for a bound the bound itself.
struct Mutation {
    const char* file;
    const char* pointer;
    const char* value; // JSON text
    const char* error;
};

class ContentMutationTest : public ::testing::TestWithParam<Mutation> {};

TEST_P(ContentMutationTest, RefusesTheFileNamingItAndTheField) {
    const Mutation m = GetParam();
    json doc = Shipped(m.file);
    // Replaces whatever the pointer names, and adds an object member that is not there yet. The
    // pointers use list positions, so reordering or shortening a shipped list can change what an
    // entry tests.
    doc[json::json_pointer(m.pointer)] = json::parse(m.value);
    const content::Document checked = Check(m.file, doc);
    ASSERT_FALSE(checked.ok()) << m.pointer;
    // A match at position 0 means the message starts with the file name, a colon and a space.
    EXPECT_EQ(checked.error.rfind(std::string(m.file) + ": ", 0), 0u) << checked.error;
    EXPECT_NE(checked.error.find(m.error), std::string::npos) << checked.error;
    EXPECT_TRUE(checked.json.empty()); // nothing of a refused file is used
}

// Each entry puts a value of the wrong JSON kind in a field, and the message must name both the
// wanted kind and the one found. A fraction such as 2.5 counts as wrong where a whole number is
// required.
INSTANTIATE_TEST_SUITE_P(
    Types, ContentMutationTest,
    ::testing::Values(Mutation{"trains.json", "/trains/3/torque", R"("fast")",
                               "/trains/3/torque must be a whole number, not a string"},
                      Mutation{"trains.json", "/trains/1/name", "7",
                               "/trains/1/name must be a string, not a number"},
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
                               "/sections/0/features/0/kind must be a string, not a list"}));

// Values of the right kind but out of range, or level strings with a bad token. The features list
// has 33 entries, one over its limit of 32. The route adds up as 9000 + 900 + 900 = 10800 m, so an
// arc counts by its length and not its radius. The very long section number must be refused, not
// wrapped round to a small one.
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
        Mutation{"levels.json", "/levels/1/level_string", R"("ts0,,ts1")", "has '' where a section"}));

TEST(ContentTest, NotJsonOrNotAnObjectIsRefusedWithTheFileName) {
    const Reader r = ReaderFor("trains.json");
    // Covers a truncated object, empty text, and two valid JSON documents whose top level is not
    // an object.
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

    // Reuses the path just reported as missing, so the same name now gives the folder error.
    std::filesystem::create_directory(missing);
    EXPECT_EQ(content::ReadFile(missing, r.rules).error, missing.string() + " is a folder, not a file");

    const auto big = dir.path() / "levels.json";
    std::ofstream(big) << "{}";
    // Grows the file to one byte over the limit without composing the content. The message must
    // state both the path and the limit.
    std::filesystem::resize_file(big, content::kMaxFileBytes + 1);
    const std::string error = content::ReadFile(big, r.rules).error;
    EXPECT_NE(error.find(big.string()), std::string::npos) << error;
    EXPECT_NE(error.find(std::to_string(content::kMaxFileBytes)), std::string::npos) << error;
}

TEST(LevelStringTest, ReadsStationsAndSectionsAndRefusesAnythingElse) {
    const content::LevelString good = content::ParseLevelString("ts0,tn12,ts7");
    ASSERT_TRUE(good.ok()) << good.error;
    ASSERT_EQ(good.tokens.size(), 3u);
    // "ts" marks a station and "tn" a section without one; the digits give the section number, so
    // "tn12" is section 12 with no station.
    EXPECT_TRUE(good.tokens[0].station);
    EXPECT_FALSE(good.tokens[1].station);
    EXPECT_EQ(good.tokens[1].section, 12);
    EXPECT_EQ(good.tokens[2].section, 7);

    for (const char* bad : {"", "ts", "0", "ts-1", "tx1", "ts1 ", "ts10000", "ts0,"}) {
        const content::LevelString parsed = content::ParseLevelString(bad);
        EXPECT_FALSE(parsed.ok()) << '"' << bad << '"';
        // One bad token discards the good ones before it: "ts0," starts well, but the trailing
        // comma leaves an empty token and nothing is returned.
        EXPECT_TRUE(parsed.tokens.empty()) << bad;
    }
    std::string many = "ts0";
    // Starting from "ts0" and appending kMaxLevelTokens more gives one token over the limit.
    for (std::size_t i = 1; i <= content::kMaxLevelTokens; ++i) {
        many += ",tn1";
    }
    EXPECT_NE(content::ParseLevelString(many).error.find(std::to_string(content::kMaxLevelTokens)),
              std::string::npos);
}

/// Runs the game binary on a content folder; its standard error and exit status.
struct GameRun {
    std::string err;
    // The value std::system returns, not a decoded exit code. Zero means the command ran and
    // exited with 0, and the initial -1 cannot be mistaken for that.
    int status = -1;
};

GameRun RunOn(const std::filesystem::path& contentDir, const std::filesystem::path& dataDir) {
    const std::filesystem::path err = dataDir / "stderr.txt";
    const std::string command = "STEELRAIL_CONTENT=" + contentDir.string() + " " + STEELRAIL_BINARY +
                                " --headless --scene Game_levels --seconds 3 --data-dir " + dataDir.string() +
                                " >/dev/null 2>" + err.string();
    GameRun run;
    // Waits for the game to finish, so the error file is complete when it is read below. Standard
    // output is thrown away.
    run.status = std::system(command.c_str());
    std::ifstream in(err);
    run.err.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

TEST(ContentGameTest, ABrokenFileIsLoggedAndTheGameRunsWithoutIt) {
    testing_support::TempDir dir;
    const auto contentDir = dir.path() / "content";
    // Works on a copy, so the shipped files are not touched and levels.json stays valid beside the
    // two broken ones.
    std::filesystem::copy(content::Directory(), contentDir, std::filesystem::copy_options::recursive);
    json trains = Shipped("trains.json");
    trains["trains"][3]["torque"] = "fast";
    std::ofstream(contentDir / "trains.json") << trains.dump();
    // The file has to go first, because a directory cannot be created where a regular file exists.
    std::filesystem::remove(contentDir / "sections.json");
    std::filesystem::create_directory(contentDir / "sections.json");

    const GameRun run = RunOn(contentDir, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // Both faults must show up in the same run, so refusing one file does not keep the other from
    // being read and reported.
    EXPECT_NE(run.err.find("trains.json: /trains/3/torque must be a whole number"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("sections.json is a folder, not a file"), std::string::npos) << run.err;
}

} // namespace
