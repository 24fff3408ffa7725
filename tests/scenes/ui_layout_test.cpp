/*
 * Checks how interface layouts go from JSON text to objects on the screen. ReadUiLayout turns a
 * file into a list of elements or a single error, and BuildUiLayout turns that result into objects
 * in the engine: the elements, or a note that carries the error. Small layouts written to the
 * fixture's data directory try out broken files, build order and wiring, and a folder and a pipe
 * are put where a file should be. The popup cases go through the content directory instead,
 * pointing it at a copy with a changed popups.json.
 */
#include <chrono>
#include <fstream>
#include <future>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "scenes/popups.h"
#include "scenes/ui_layout.h"
#include "state/content.h"
#include "support/fixture.h"
#include "ui_kit/move_ui_base.h"
#include "ui_kit/ui_builder.h"

namespace {

using testing_support::EngineFixture;

class UiLayoutTest : public EngineFixture {
protected:
    // The stream is a temporary, closed at the end of its statement, so the text is in the file
    // before a caller reads it. The name is fixed, and a second call replaces the first file.
    std::filesystem::path Write(const std::string& text) {
        const auto path = dataDir.path() / "layout.json";
        std::ofstream(path) << text;
        return path;
    }
};

struct BrokenCase {
    const char* what;
    const char* text; // nullptr: no file at all
    const char* mentions;
};

class BrokenLayoutTest : public UiLayoutTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLayoutTest, IsReportedAndBuildsOnlyANote) {
    const BrokenCase c = GetParam();
    const auto path = c.text ? Write(c.text) : dataDir.path() / "missing.json";
    const UiLayout layout = ReadUiLayout(path);
    EXPECT_FALSE(layout.ok());
    EXPECT_TRUE(layout.elements.empty());
    EXPECT_NE(layout.error.find(path.string()), std::string::npos) << layout.error;
    EXPECT_NE(layout.error.find(c.mentions), std::string::npos) << layout.error;

    UiBuilder ui(*engine);
    // A failed layout is still handed on to be built: the builder turns its error into a note on
    // the screen.
    BuildUiLayout(ui, layout, {});
    engine::GameObject* note = engine->Find("LayoutErrorText");
    ASSERT_NE(note, nullptr);
    EXPECT_NE(note->GetComponent<engine::Text>()->text.find(layout.error), std::string::npos);
}

// Each row goes wrong in one way, and paths in the expected errors count elements from 0, so a
// fault in B, the second element, is under /elements/1. The row with the parent below shows that a
// parent has to come earlier in the file than its child.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenLayoutTest,
    ::testing::Values(
        BrokenCase{"missing", nullptr, "is missing"},
        BrokenCase{"not json", "{\"elements\": [", "not valid JSON"},
        BrokenCase{"no list", "{\"palette\": {}}", "'elements'"},
        BrokenCase{"no name", R"({"elements": [{"kind": "canvas"}]})", "no name"},
        BrokenCase{"unknown kind", R"({"elements": [{"name": "A", "kind": "dial"}]})", "unknown kind 'dial'"},
        BrokenCase{"unknown colour", R"({"elements": [{"name": "A", "kind": "canvas"},
            {"name": "B", "parent": "A", "kind": "panel", "colour": "mauve"}]})",
                   "'B': colour 'mauve'"},
        BrokenCase{"parent below", R"({"elements": [{"name": "B", "parent": "A", "kind": "label"},
            {"name": "A", "kind": "canvas"}]})",
                   "parent 'A'"},
        BrokenCase{"bad size", R"({"elements": [{"name": "A", "kind": "canvas"},
            {"name": "B", "parent": "A", "kind": "panel", "size": [1]}]})",
                   "/elements/1/size must be a list of 2 numbers"},
        BrokenCase{"wrong type", R"({"elements": [{"name": "A", "kind": "canvas"},
            {"name": "B", "parent": "A", "kind": "label", "fontSize": "big"}]})",
                   "'B': /elements/1/fontSize must be a number, not a string"},
        BrokenCase{"huge font", R"({"elements": [{"name": "A", "kind": "canvas"},
            {"name": "B", "parent": "A", "kind": "label", "fontSize": 1e9}]})",
                   "/elements/1/fontSize is 1e+09, outside the allowed 0 to 400"},
        BrokenCase{"name not text", R"({"elements": [{"name": 5, "kind": "canvas"}]})",
                   "/elements/0/name must be a string"},
        BrokenCase{"coins overflow", R"({"elements": [{"name": "A", "kind": "canvas", "coins": 1e300}]})",
                   "/elements/0/coins is 1e+300, outside the allowed"},
        BrokenCase{"twice",
                   R"({"elements": [{"name": "A", "kind": "canvas"}, {"name": "A", "kind": "canvas"}]})",
                   "appears twice"}),
    [](const auto& test) {
        // GoogleTest allows only letters, digits and underscores in these names and wants them
        // unique, so 'no list' becomes no_list and two rows may not share a label.
        std::string name = test.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(UiLayoutTest, AFolderInTheFilesPlaceIsReportedByName) {
    const auto path = dataDir.path() / "hud.json";
    std::filesystem::create_directory(path);
    const UiLayout layout = ReadUiLayout(path);
    EXPECT_EQ(layout.error, "interface layout " + path.string() + " is a folder, not a file");
    EXPECT_TRUE(layout.elements.empty());
}

TEST_F(UiLayoutTest, NestingTooDeepToCopyIsRefusedByName) {
    // The brackets are balanced, so the text is valid JSON and depth alone is what gets it
    // refused. Copying such a tree takes a recursive call for each level, which at 100000 levels
    // can use up the stack.
    const std::string deep = "{\"elements\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    const auto path = Write(deep);
    const UiLayout layout = ReadUiLayout(path);
    EXPECT_EQ(layout.error.rfind(
                  "interface layout " + path.string() + " nests lists and objects more than 64 deep", 0),
              0u)
        << layout.error;
    EXPECT_TRUE(layout.elements.empty());
}

TEST_F(UiLayoutTest, APipeInTheFilesPlaceIsRefusedAtOnce) {
    const auto path = dataDir.path() / "hud.json";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Opening a pipe to read blocks until someone opens it to write, so the read runs on its own
    // thread and a wait shows up as a timeout, not as a test that hangs.
    auto read = std::async(std::launch::async, [&] { return ReadUiLayout(path); });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // A reader stuck on the pipe is let go by a writer that opens and closes it at once.
        while (read.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            // With O_NONBLOCK this open fails at once while no reader has the pipe open, so the
            // loop tries again until one has.
            if (const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                ::close(fd);
            }
        }
        // FAIL leaves the test, and the future's destructor waits for its task: the reader had to
        // be freed first or the test would never end.
        FAIL() << "reading a pipe waited for a writer";
    }
    const UiLayout layout = read.get();
    EXPECT_EQ(layout.error, "interface layout " + path.string() + " is a named pipe, not a regular file");
    EXPECT_TRUE(layout.elements.empty());
}

/// The gameplay popups built from a copy of the content whose popups.json is `text`.
class PopupsContentTest : public UiLayoutTest {
protected:
    void BuildWith(const std::string& text) {
        const auto dir = dataDir.path() / ("content" + std::to_string(++copies_));
        std::filesystem::copy(content::Directory(), dir, std::filesystem::copy_options::recursive);
        std::ofstream(dir / "ui" / "popups.json", std::ios::trunc) << text;
        // BuildGameplayPopups takes no path and reads from the current content directory, so that
        // has to point at the copy before the call.
        content::SetDirectory(dir.string());
        UiBuilder ui(*engine);
        BuildGameplayPopups(ui);
        content::SetDirectory("");
    }
    nlohmann::json Shipped() const {
        return nlohmann::json::parse(std::ifstream(content::Directory() + "/ui/popups.json"));
    }

private:
    int copies_ = 0;
};

TEST_F(PopupsContentTest, AWrongTypeInTheAnimationsBuildsThePopupsWithoutThem) {
    nlohmann::json doc = Shipped();
    // Taken from entry 2, while the damage below is done to entry 0: one bad entry has to drop the
    // animations of the others too, not just its own.
    const std::string animated = doc["animations"][2]["element"]; // a popup's child
    BuildWith(doc.dump());
    ASSERT_NE(engine->Find(animated), nullptr);
    EXPECT_NE(engine->Find(animated)->GetComponent<MoveUIBase>(), nullptr) << "the shipped file animates it";

    // A fresh engine, or Find could return an object left from the first build.
    engine = std::make_unique<engine::Engine>();
    doc["animations"][0]["element"] = 1;
    BuildWith(doc.dump());
    ASSERT_NE(engine->Find(animated), nullptr) << "the popups themselves are built";
    EXPECT_EQ(engine->Find(animated)->GetComponent<MoveUIBase>(), nullptr);
}

TEST_F(PopupsContentTest, NestingTooDeepToCopyBuildsOnlyTheNote) {
    nlohmann::json doc = Shipped();
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string text = doc.dump();
    // The last brace closes the whole document, so the deep list becomes one more key beside
    // intact elements.
    text.insert(text.rfind('}'), ", \"deep\": " + deep);
    BuildWith(text);
    EXPECT_NE(engine->Find("LayoutErrorText"), nullptr);
}

// Info appears twice, which is allowed because each is kept for a different run; the broken
// table's repeated name has no such mark. Stops hangs on the campaign's Info and exists only
// there.
constexpr const char* kLayout = R"({
  "palette": {"gold": [1.0, 0.82, 0.25, 1.0]},
  "elements": [
    {"name": "Hud", "kind": "canvas", "sortOrder": 3},
    {"name": "Info", "only": "campaign", "parent": "Hud", "kind": "panel", "size": [300, 150]},
    {"name": "Info", "only": "endless", "parent": "Hud", "kind": "panel", "size": [300, 70]},
    {"name": "Stops", "only": "campaign", "parent": "Info", "kind": "label", "text": "0/0"},
    {"name": "Hidden", "parent": "Hud", "kind": "panel", "inactive": true},
    {"name": "HiddenText", "parent": "Hidden", "kind": "label", "text": "inside"},
    {"name": "Go", "parent": "Hud", "kind": "button", "command": "Start", "target": "controller", "colour": "gold",
     "anchor": [1, 0], "position": [-20, 30], "size": [90, 60]}
  ]
})";

TEST_F(UiLayoutTest, BuildsInFileOrderForTheRunAndWiresByName) {
    // Read once and built twice: the layout keeps the elements of both runs, and wiring.run picks
    // among them at build time.
    const UiLayout layout = ReadUiLayout(Write(kLayout));
    ASSERT_TRUE(layout.ok()) << layout.error;
    for (const char* run : {"campaign", "endless"}) {
        SCOPED_TRACE(run);
        engine = std::make_unique<engine::Engine>();
        std::vector<std::string> heard;
        std::vector<std::string> built;
        LayoutWiring wiring;
        wiring.run = run;
        wiring.targets["controller"] = [&](const std::string& command) {
            heard.push_back(command);
        };
        std::vector<int> siblingsAtHook;
        for (const char* name : {"Info", "Hidden", "Go"}) {
            // A hook runs as soon as its element exists, before the next one and before any
            // inactive flag is applied.
            wiring.onBuilt[name] = [&, name](engine::GameObject& o) {
                EXPECT_TRUE(o.activeSelf()) << name;
                siblingsAtHook.push_back(o.transform().parent()->childCount());
                built.push_back(name);
            };
        }
        UiBuilder ui(*engine);
        BuildUiLayout(ui, layout, wiring);
        EXPECT_EQ(built, (std::vector<std::string>{"Info", "Hidden", "Go"}));
        // Each element already hangs under Hud when its hook runs, and the next one does not yet.
        // Hooks run after the whole build would give 3, 3, 3.
        EXPECT_EQ(siblingsAtHook, (std::vector<int>{1, 2, 3}));

        engine::GameObject* hud = engine->Find("Hud");
        ASSERT_NE(hud, nullptr);
        std::vector<std::string> children;
        for (auto* child : hud->transform().children()) {
            children.push_back(child->gameObject().name);
        }
        EXPECT_EQ(children, (std::vector<std::string>{"Info", "Hidden", "Go"}));
        const bool campaign = std::string(run) == "campaign";
        EXPECT_EQ(engine->Find("Info")->GetComponent<engine::RectTransform>()->sizeDelta.y,
                  campaign ? 150.0f : 70.0f);
        EXPECT_EQ(engine->Find("Stops") != nullptr, campaign);

        engine::GameObject* hidden = &hud->transform().GetChild(1)->gameObject();
        EXPECT_FALSE(hidden->activeSelf());
        ASSERT_EQ(hidden->transform().childCount(), 1);
        EXPECT_TRUE(hidden->transform().GetChild(0)->gameObject().activeSelf())
            << "only the marked element is off";

        engine::GameObject* go = engine->Find("Go");
        EXPECT_EQ(go->GetComponent<engine::Image>()->color, glm::vec4(1.0f, 0.82f, 0.25f, 1.0f));
        EXPECT_EQ(go->GetComponent<engine::RectTransform>()->anchoredPosition, glm::vec2(-20, 30));
        auto* button = go->GetComponent<engine::Button>();
        ASSERT_EQ(button->onClick.size(), 1u);
        // Calls the listener directly with the button's command; Start arrives in heard only if
        // the layout's target name was matched to the wiring.
        button->onClick[0](button->command);
        EXPECT_EQ(heard, (std::vector<std::string>{"Start"}));
    }
}

TEST_F(UiLayoutTest, TheShippedLayoutsRead) {
    for (const char* name : {"hud.json", "popups.json", "loading.json", "menu.json", "race.json",
                             "train_selection.json", "tutorial.json"}) {
        // Reading is enough to catch bad kinds, colours, parents and types, as the broken table
        // shows, so nothing is built here.
        const UiLayout layout = ReadContentUiLayout(name);
        EXPECT_TRUE(layout.ok()) << layout.error;
        EXPECT_FALSE(layout.elements.empty()) << name;
    }
}

} // namespace
