// Every screen in windows of every shape the game serves, read from the UI tree: no two visible
// controls overlap and none leaves the window. One game per screen family and window size; within
// a game the screens (menu pages, popups) are opened one after another.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_keys.h"
#include "ads/ad_mob_ump_handler.h"
#include "app/window_loop.h"
#include "engine/render/font.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helpers.h"
#include "engine_support/test_font.h"
#include "frontend/setting_page_handler.h"
#include "frontend/store_page_handler.h"
#include "frontend/ui_handler.h"
#include "state/prefs.h"
#include "support/fixture.h"
#include "ui_kit/button_anims.h"
#include "window_fixture.h"

namespace window_test {
namespace {

/// A visible control as the check sees it.
struct Control {
    const engine::GameObject* object = nullptr;
    engine::Rect rect;
};

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    // Touching edges is not overlapping; a hair of slack absorbs float rounding.
    constexpr float kSlack = 0.5f;
    return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
           b.y + kSlack < a.y + a.height;
}

bool Inside(const engine::Rect& r, const engine::Rect& screen) {
    constexpr float kSlack = 0.5f;
    return r.x >= screen.x - kSlack && r.y >= screen.y - kSlack &&
           r.x + r.width <= screen.x + screen.width + kSlack &&
           r.y + r.height <= screen.y + screen.height + kSlack;
}

bool Covers(const engine::Rect& r, const engine::Rect& screen) {
    return r.x <= screen.x + 0.5f && r.y <= screen.y + 0.5f &&
           r.x + r.width >= screen.x + screen.width - 0.5f &&
           r.y + r.height >= screen.y + screen.height - 0.5f;
}

bool Enabled(const engine::Behaviour* b) {
    return b && b->enabled();
}

bool HasAncestorWith(const engine::GameObject& o,
                     const std::function<bool(const engine::GameObject&)>& test) {
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent()) {
        if (test(t->gameObject())) {
            return true;
        }
    }
    return false;
}

bool IsWidget(const engine::GameObject& o) {
    return Enabled(o.GetComponent<engine::Button>()) || Enabled(o.GetComponent<engine::Slider>());
}

/// A panel is an image drawn for its own sake: not a button's or slider's face or parts, not a
/// shape inside another panel (a sign's ring, a lock's body), not see-through, and not a veil or
/// backdrop that covers the whole window.
bool IsPanel(const engine::GameObject& o, const engine::Rect& r, const engine::Rect& screen) {
    const auto* image = o.GetComponent<engine::Image>();
    if (!Enabled(image) || image->color.a < 0.05f || IsWidget(o) || Covers(r, screen)) {
        return false;
    }
    return !HasAncestorWith(o, [&](const engine::GameObject& a) {
        const auto* i = a.GetComponent<engine::Image>();
        return IsWidget(a) || (Enabled(i) && i->color.a >= 0.05f && !a.GetComponent<engine::Canvas>() &&
                               !Covers(engine::UiRectOf(a), screen));
    });
}

/// `r` cut to `clip`; empty (zero size) where they do not meet.
engine::Rect Clipped(const engine::Rect& r, const engine::Rect& clip) {
    const float x0 = std::max(r.x, clip.x);
    const float y0 = std::max(r.y, clip.y);
    const float x1 = std::min(r.x + r.width, clip.x + clip.width);
    const float y1 = std::min(r.y + r.height, clip.y + clip.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

/// `clip` is what a scrolling list above shows of its content (the whole window without one): a
/// control is checked where it is drawn, and one scrolled wholly out of its list is not seen.
void Collect(const engine::GameObject& o, const engine::Rect& screen, const engine::Rect& clip,
             std::vector<Control>& out) {
    // A page's focus ring outlines a control on purpose, from 4 units outside it.
    if (!o.activeInHierarchy() || o.name == "FocusRing") {
        return;
    }
    const engine::Rect r = Clipped(engine::UiRectOf(o), clip);
    const auto* text = o.GetComponent<engine::Text>();
    const bool shows = IsWidget(o) || (Enabled(text) && !text->text.empty()) || IsPanel(o, r, screen);
    // Whatever a button or slider holds is part of it.
    const bool inWidget = HasAncestorWith(o, IsWidget);
    // Wholly outside the window it is parked out of sight (the tutorial's pointing hand).
    const bool onScreen = r.x < screen.x + screen.width && screen.x < r.x + r.width &&
                          r.y < screen.y + screen.height && screen.y < r.y + r.height;
    if (shows && !inWidget && onScreen && r.width > 0.0f && r.height > 0.0f) {
        out.push_back({&o, r});
    }
    const engine::Rect inner = Enabled(o.GetComponent<engine::ScrollView>()) ? r : clip;
    for (const engine::Transform* child : o.transform().children()) {
        Collect(child->gameObject(), screen, inner, out);
    }
}

/// Visible controls of the shown root canvases `which` accepts.
std::vector<Control> VisibleControls(const std::function<bool(const engine::GameObject&)>& which) {
    const engine::Rect screen = engine::UiScreen();
    std::vector<Control> out;
    for (engine::Canvas* canvas : engine::Canvas::All()) {
        const engine::GameObject& o = canvas->gameObject();
        if (canvas->isRoot() && canvas->enabled() && o.activeInHierarchy() && which(o)) {
            Collect(o, screen, screen, out);
        }
    }
    return out;
}

bool Contains(const engine::Rect& outer, const engine::Rect& inner) {
    return Inside(inner, outer);
}

/// A control may lie on the panel or group it sits in: its parent, or a panel it lies wholly
/// inside (a slider on its backing panel). Two texts or two buttons never share a place.
bool MayOverlap(const Control& a, const Control& b) {
    if (a.object->transform().IsChildOf(&b.object->transform()) ||
        b.object->transform().IsChildOf(&a.object->transform())) {
        return true;
    }
    const auto panel = [](const Control& c) {
        return !IsWidget(*c.object) && !c.object->GetComponent<engine::Text>();
    };
    return (panel(b) && Contains(b.rect, a.rect)) || (panel(a) && Contains(a.rect, b.rect));
}

/// The outer margin of every screen, in reference units.
constexpr float kMargin = 20.0f;

void ExpectLaidOut(const std::string& screenName, const std::vector<Control>& controls) {
    SCOPED_TRACE(screenName);
    const engine::Rect screen = engine::UiScreen();
    EXPECT_FALSE(controls.empty()) << "nothing shown";
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& a = controls[i];
        const engine::Rect& r = a.rect;
        EXPECT_TRUE(Inside(r, screen)) << a.object->name << " (" << r.x << "," << r.y << " " << r.width << "x"
                                       << r.height << ") leaves the window (" << screen.x << "," << screen.y
                                       << " " << screen.width << "x" << screen.height << ")";
        // Groups anchored to an edge keep the 20-unit margin.
        const float margin =
            std::min({r.x - screen.x, r.y - screen.y, screen.x + screen.width - r.x - r.width,
                      screen.y + screen.height - r.y - r.height});
        EXPECT_GE(margin, kMargin - 0.5f) << a.object->name << " is " << margin << " from the window's edge";
        for (size_t j = 0; j < i; ++j) {
            const Control& b = controls[j];
            if (!MayOverlap(a, b)) {
                EXPECT_FALSE(Overlap(a.rect, b.rect)) << a.object->name << " overlaps " << b.object->name;
            }
        }
    }
}

struct Size {
    int width;
    int height;
};

const Size kSizes[] = {{1280, 720}, {800, 600}, {1920, 1080}, {2560, 1080},
                       {720, 1280}, {640, 480}, {480, 800}};

/// One game in a hidden window of one size.
class Session {
public:
    Session(const std::string& scene, Size size, const testing_support::TempDir& dir,
            std::optional<int> level) {
        UseOffscreenVideo();
        ResetProcessState();
        app::Options options = testing_support::PlainGameOptions();
        options.headless = true;
        options.scene = scene;
        options.level = level;
        options.dataDir = (dir.path() / "data").string();
        game_ = std::make_unique<app::Game>(options);
        game_->Start();
        app::WindowLoopOptions w;
        w.hidden = true;
        w.width = size.width;
        w.height = size.height;
        w.fixedFrameTime = true;
        w.drawEveryFrame = false;
        loop_ = app::WindowLoop::Create(*game_, w);
    }

    bool ok() const { return loop_ != nullptr; }
    engine::Engine& engine() { return game_->engine(); }
    void Run(double seconds) {
        for (double t = 0.0; t < seconds; t += 1.0 / 30.0) {
            loop_->Frame(1.0 / 30.0);
        }
    }
    /// Runs until `done` holds, at most `seconds`.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0.0; t < seconds; t += 1.0 / 30.0) {
            if (done()) {
                return true;
            }
            loop_->Frame(1.0 / 30.0);
        }
        return done();
    }

private:
    std::unique_ptr<app::Game> game_;
    std::unique_ptr<app::WindowLoop> loop_;
};

/// Every canvas but the focus ring's, which outlines a control on purpose.
bool Any(const engine::GameObject& o) {
    return o.name != "FocusRingCanvas";
}

engine::Canvas* CanvasNamed(engine::Engine& e, const std::string& name) {
    engine::GameObject* o = e.Find(name);
    return o ? o->GetComponent<engine::Canvas>() : nullptr;
}

/// Opens each popup in turn as the level would (its canvas shown, its entry played), checks it on
/// its own (it covers the screen under its veil) and closes it again.
void CheckPopups(Session& s, const std::vector<std::string>& popups) {
    for (const std::string& name : popups) {
        engine::Canvas* canvas = CanvasNamed(s.engine(), name);
        ASSERT_NE(canvas, nullptr) << name;
        canvas->SetEnabled(true);
        if (auto* anims = canvas->gameObject().GetComponent<ButtonAnims>()) {
            anims->CallAllAnims();
        }
        s.Run(1.0);
        ExpectLaidOut(name, VisibleControls([&](const engine::GameObject& o) { return o.name == name; }));
        canvas->SetEnabled(false);
    }
}

/// The driving screen: every canvas below the popups.
bool BelowPopups(const engine::GameObject& o) {
    return o.GetComponent<engine::Canvas>()->sortOrder < 10;
}

struct Family {
    const char* name;
    std::function<void(Size, const testing_support::TempDir&)> check;
};

void CheckCampaign(Size size, const testing_support::TempDir& dir) {
    Session s("Game_levels", size, dir, 1);
    if (!s.ok()) {
        GTEST_SKIP() << "no OpenGL context can be created here";
    }
    s.Run(2.0);
    ExpectLaidOut("campaign HUD", VisibleControls(BelowPopups));
    CheckPopups(s, {"PausePopUp", "ExitCanvas", "LevelCrashed", "LevelComplete", "LevelFailed"});
}

void CheckEndless(Size size, const testing_support::TempDir& dir) {
    Session s("FreeMode-Unlimited", size, dir, std::nullopt);
    if (!s.ok()) {
        GTEST_SKIP() << "no OpenGL context can be created here";
    }
    s.Run(2.0);
    ExpectLaidOut("endless HUD", VisibleControls(BelowPopups));
}

void CheckRace(Size size, const testing_support::TempDir& dir) {
    Session s("MultiPlayerMode", size, dir, std::nullopt);
    if (!s.ok()) {
        GTEST_SKIP() << "no OpenGL context can be created here";
    }
    // The searching screen first, then the race under way.
    ExpectLaidOut("race search",
                  VisibleControls([](const engine::GameObject& o) { return o.name == "ServerSearching"; }));
    ASSERT_TRUE(s.RunUntil([&] { return !Enabled(CanvasNamed(s.engine(), "ServerSearching")); }, 20.0));
    s.Run(1.0);
    ExpectLaidOut("race HUD", VisibleControls(BelowPopups));
}

void CheckTutorial(Size size, const testing_support::TempDir& dir) {
    Session s("TutorialMode", size, dir, std::nullopt);
    if (!s.ok()) {
        GTEST_SKIP() << "no OpenGL context can be created here";
    }
    ASSERT_TRUE(s.RunUntil([&] { return Enabled(CanvasNamed(s.engine(), "InstructionCanvas")); }, 30.0));
    s.Run(1.0);
    // The panel stands over the driving controls it teaches, so it is checked with them.
    ExpectLaidOut("tutorial panel", VisibleControls([](const engine::GameObject& o) {
                      return BelowPopups(o) || o.name == "InstructionCanvas";
                  }));
}

void CheckMenu(Size size, const testing_support::TempDir& dir) {
    Session s("GameUI", size, dir, std::nullopt);
    if (!s.ok()) {
        GTEST_SKIP() << "no OpenGL context can be created here";
    }
    s.Run(0.5);
    const char* pages[] = {"main menu", "settings", "store", "mode", "race", "level page", "gift"};
    for (int page = 0; page < 7; ++page) {
        UIHandler::Instance()->RequestToEnableObject(page);
        s.Run(0.5);
        ExpectLaidOut(pages[page], VisibleControls(Any));
    }
    // The settings page's labels at their own size, not shrunk into their buttons, with each
    // answer the privacy row can show (the longest among them).
    UIHandler::Instance()->RequestToEnableObject(1);
    s.Run(0.5);
    const std::unique_ptr<engine::Font> font = engine::Font::Load(testing_support::TestFontPath());
    ASSERT_NE(font, nullptr);
    SettingPageHandler* settings = SettingPageHandler::Instance();
    ASSERT_NE(settings, nullptr);
    engine::GameObject* panel = s.engine().Find("PNL_SETTINGS");
    ASSERT_NE(panel, nullptr);
    for (const int answer : {-1, 0, 1}) {
        if (answer < 0) {
            prefs::DeleteKey(ad_keys::AdConsent.name);
        } else {
            AdMobUMPHandler::Answer(answer == 1);
        }
        settings->OnEnable();
        int captions = 0;
        for (const engine::Text* text : panel->GetComponentsInChildren<engine::Text>()) {
            if (!text->gameObject().transform().parent()->gameObject().GetComponent<engine::Button>()) {
                continue;
            }
            ++captions;
            EXPECT_LE(font->Measure(text->text, text->fontSize).width,
                      engine::UiRectOf(text->gameObject()).width)
                << "'" << text->text << "' is shrunk to fit its button";
        }
        EXPECT_EQ(captions, 6);
        ExpectLaidOut("settings, consent " + std::to_string(answer), VisibleControls(Any));
    }
    // The level page again with a level's details open beside (or under) the list.
    UIHandler::Instance()->RequestToEnableObject(5);
    s.Run(0.5);
    ASSERT_TRUE(engine::ClickByName(s.engine(), "Level1"));
    s.Run(0.5);
    engine::GameObject* details = s.engine().Find("LevelInfo");
    ASSERT_TRUE(details && details->activeInHierarchy());
    ExpectLaidOut("level details", VisibleControls(Any));
}

/// The train page with the train a new player owns, then with the next one, which is locked: its
/// lock, price and watch button show. The lock's line must be drawn at its own size, not shrunk to
/// fit its panel.
void CheckTrainPage(Size size, const testing_support::TempDir& dir) {
    Session s("TrainSelectionPage", size, dir, std::nullopt);
    if (!s.ok()) {
        GTEST_SKIP() << "no OpenGL context can be created here";
    }
    s.Run(1.0);
    ExpectLaidOut("train page", VisibleControls(Any));
    // The lens opens in a window narrower than 4:3, so the whole train stays in view.
    const engine::GameObject* camera = s.engine().Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    const float fov = camera->GetComponent<engine::CameraLens>()->fieldOfView;
    if (size.width * 3 < size.height * 4) {
        EXPECT_GT(fov, 60.0f);
    } else {
        EXPECT_EQ(fov, 50.0f);
    }

    ASSERT_TRUE(engine::ClickByName(s.engine(), "BTN_RIGHT_ARROW"));
    const auto shown = [&](const char* name) {
        const engine::GameObject* o = s.engine().Find(name);
        return o && o->activeInHierarchy();
    };
    ASSERT_TRUE(s.RunUntil([&] { return shown("TEX_LOCK") && shown("BTN_WATCH"); }, 3.0));
    s.Run(0.5);
    ExpectLaidOut("train page, a locked train", VisibleControls(Any));

    const std::unique_ptr<engine::Font> font = engine::Font::Load(testing_support::TestFontPath());
    ASSERT_NE(font, nullptr);
    const engine::GameObject* label = s.engine().Find("LockLabel");
    ASSERT_NE(label, nullptr);
    const auto* text = label->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text.find("then buy for"), std::string::npos) << text->text;
    EXPECT_LE(font->Measure(text->text, text->fontSize).width, engine::UiRectOf(*label).width)
        << "'" << text->text << "' is shrunk to fit the lock";
}

// One family a line, so adding one touches one line.
// clang-format off
const Family kFamilies[] = {
    {"Campaign", CheckCampaign},
    {"Endless", CheckEndless},
    {"Race", CheckRace},
    {"Tutorial", CheckTutorial},
    {"Menu", CheckMenu},
    {"TrainPage", CheckTrainPage},
};
// clang-format on

struct Case {
    const Family* family;
    Size size;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.family->name << " " << c.size.width << "x" << c.size.height;
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const Family& f : kFamilies) {
        for (const Size s : kSizes) {
            cases.push_back({&f, s});
        }
    }
    return cases;
}

class LayoutSizesTest : public ::testing::TestWithParam<Case> {
protected:
    testing_support::TempDir dir_;
};

TEST_P(LayoutSizesTest, NothingOverlapsAndNothingLeavesTheWindow) {
    const Case c = GetParam();
    c.family->check(c.size, dir_);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutSizesTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             return std::string(param.param.family->name) + "_" +
                                    std::to_string(param.param.size.width) + "x" +
                                    std::to_string(param.param.size.height);
                         });

// A window too short for the store's rows: the list scrolls, and the focus brings the train it
// moves to into view, wholly, so Enter presses what the ring shows.
TEST(StoreListTest, TheFocusScrollsTheTrainItIsOnIntoView) {
    testing_support::TempDir dir;
    Session s("GameUI", {1600, 600}, dir, std::nullopt);
    if (!s.ok()) {
        GTEST_SKIP() << "no OpenGL context can be created here";
    }
    s.Run(0.5);
    UIHandler::Instance()->RequestToEnableObject(UIHandler::Store);
    s.Run(0.5);
    StorePageHandler* store = StorePageHandler::Instance();
    ASSERT_NE(store, nullptr);
    const engine::GameObject* list = s.engine().Find("StoreTrainList");
    ASSERT_NE(list, nullptr);
    const engine::Rect view = engine::UiRectOf(*list);
    const std::string last = StorePageHandler::CardName(static_cast<int>(store->trains.size()) - 1);
    const engine::GameObject* card = s.engine().Find(last);
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(Contains(view, engine::UiRectOf(*card))) << "the list does not scroll at this size";
    ExpectLaidOut("store, scrolled to its top", VisibleControls(Any));

    store->focus.FocusOn(s.engine(), last);
    s.Run(0.2);
    EXPECT_TRUE(Contains(view, engine::UiRectOf(*card))) << last << " stays out of view";
    ExpectLaidOut("store, scrolled to its last train", VisibleControls(Any));
    store->focus.FocusOn(s.engine(), StorePageHandler::CardName(0));
    s.Run(0.2);
    EXPECT_TRUE(Contains(view, engine::UiRectOf(*s.engine().Find(StorePageHandler::CardName(0)))));
}

} // namespace
} // namespace window_test
