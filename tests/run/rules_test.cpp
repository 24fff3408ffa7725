// The rules of a run on a hand-built scene: floating messages, the horn and red signals in each
// kind of run, and the order in which free mode throws a section's switches.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/tween/tween_module.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "frontend/levelselection_new.h"
#include "run/game_play_manager.h"
#include "run/run_policy.h"
#include "state/game_manager.h"
#include "state/global_variables.h"
#include "state/prefs.h"
#include "state/process_state.h"
#include "support/fixture.h"
#include "world/level_manager.h"
#include "world/pattern_manager.h"
#include "world/track_change_handler.h"

using testing_support::EngineFixture;

using testing_support::kFrame;

namespace {

// The messages are compared with these colours exactly, with no tolerance, so the manager has to
// set the same component values.
const glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
// How far a message rises in one frame: the tolerance of a position read between frames.
constexpr float kRisePerFrame = 400.0f / 1.5f * kFrame;

// The three kinds of run as these tests name them; Free stands for RunKind::Endless.
enum class Kind { Campaign, Free, Race };

// Sets the level mode flag and the run policy together, so that code reading one of them cannot
// see a different kind of run from code reading the other. Only a campaign run turns the flag on.
void SetKind(engine::Engine& e, Kind kind) {
    levelManager::LevelMode = kind == Kind::Campaign;
    RunPolicy::Choose(e, kind == Kind::Campaign ? RunKind::Campaign
                         : kind == Kind::Race   ? RunKind::Race
                                                : RunKind::Endless);
}

// Builds just the objects the manager writes to, then the manager itself, and runs one frame
// before a test begins. The tests call the manager directly and read the results from its
// counters, the text components and the saved balance.
class RulesTest : public EngineFixture {
protected:
    void SetUp() override {
        levelManager::NumofStations = 3;
        SetKind(*engine, Kind::Campaign); // so the run finds its experience text
        levelselectionNew::mee().ChooseLevel(1);
        engine->AddModule<engine::TweenModule>();

        engine::GameObject* warning = engine->CreateObject("WarningText");
        warningText = warning->AddComponent<engine::Text>();
        warningRect = warning->AddComponent<engine::RectTransform>();
        xpText = engine->CreateObject("XPGained")->AddComponent<engine::Text>();
        gpm = engine->CreateObject("GamePlayManager")->AddComponent<GamePlayManager>();
        // One frame lets the new manager start while the text objects are already there. The game
        // state is set after it, so nothing in that first frame can replace it.
        Run(1);
        GlobalVariables::mGameState = eGAME_STATE::GamePlay;
    }

    void TearDown() override {
        // The time scale is not part of the scene, so a test that stopped while paused would
        // otherwise leave the next one frozen.
        engine::Time::setTimeScale(1.0f);
        engine->Clear();
        ProcessState::ResetAll();
        // Chosen last, because the clear above empties the scene of the policy the test ran with.
        // The level mode flag is static and would otherwise carry over into the next test.
        SetKind(*engine, Kind::Campaign);
    }

    double Now() const { return engine->clock().time; }
    float WarningY() const { return warningRect->anchoredPosition.y; }
    // Reads the balance under its literal name while the tests write it through keys::totalCoins,
    // so a change to that constant shows up as a failure here.
    int Balance() const { return prefs::GetInt("totalCoins"); }

    /// A persistent manager, as a run started from the menus has.
    void CreateGameManager() { engine->CreateObject("GameManager")->AddComponent<GameManager>(); }
    // Removes the persistent manager between cases. The destroyed object goes during the frame
    // that follows, and only then are the statics reset, so the next case can find Instance()
    // null. With no manager present the frame and the reset still run, harmlessly.
    void DestroyGameManager() {
        if (GameManager* gm = GameManager::Instance()) {
            engine->Destroy(&gm->gameObject());
        }
        Run(1);
        GameManager::ResetStatics();
    }

    // Borrowed from the scene: these pointers are valid only until TearDown clears the engine.
    engine::Text* warningText = nullptr;
    engine::RectTransform* warningRect = nullptr;
    engine::Text* xpText = nullptr;
    GamePlayManager* gpm = nullptr;
};

// Floating messages ------------------------------------------------------------------------------------

TEST_F(RulesTest, MessageRisesFourHundredAfterItsDelayAndIsClearedOneAndAHalfSecondsAfterTheCall) {
    struct Case {
        float delay;
        glm::vec4 colour;
    };
    // The clearing counts from the call and the rise from the end of the delay, so the delays
    // cover each overlap. With 0 both end together; with 0.5 the text goes at 1.5 s, about 267 up,
    // and the empty text rises on until 2.0 s; with 3.0 it is cleared before it has moved.
    const Case cases[] = {{0.0f, kGreen}, {0.5f, kRed}, {1.0f, kGreen}, {3.0f, kRed}};
    for (const Case& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay));
        warningRect->anchoredPosition = {30.0f, -250.0f}; // wherever the last message left it
        // A grey that no case uses, so the colour check below passes only if the call itself sets
        // the colour.
        warningText->color = glm::vec4(0.5f);
        gpm->SetWarningText("Hello", c.colour, c.delay);
        EXPECT_EQ(warningText->text, "Hello");
        EXPECT_EQ(warningRect->anchoredPosition, glm::vec2(0.0f, 0.0f));
        EXPECT_EQ(warningText->color, c.colour);
        EXPECT_EQ(gpm->recentMessages().back(), "Hello");

        const double start = Now();
        double elapsed = 0.0;
        float highest = 0.0f;
        // The rise ends 1.5 s after the delay, so this leaves half a second in which a position
        // that overshoots 400 would be noticed.
        while (elapsed < c.delay + 2.0) {
            Run(1);
            elapsed = Now() - start;
            // Half a frame is left out on both sides of 1.5 s, because the frame nearest the
            // clearing may fall just before or just after it.
            if (elapsed < 1.5 - kFrame / 2) {
                ASSERT_EQ(warningText->text, "Hello") << "at " << elapsed;
                // A linear rise held at both ends. With a delay of 0.5 and 1.25 s elapsed, 0.75 /
                // 1.5 gives half the way, 200; before the delay is over the clamp gives 0.
                const double expected = 400.0 * std::clamp((elapsed - c.delay) / 1.5, 0.0, 1.0);
                ASSERT_NEAR(WarningY(), expected, kRisePerFrame) << "at " << elapsed;
                ASSERT_EQ(warningRect->anchoredPosition.x, 0.0f);
            } else if (elapsed > 1.5 + kFrame / 2) {
                ASSERT_EQ(warningText->text, "") << "at " << elapsed;
                if (elapsed < c.delay) {
                    // Cleared before it ever moved: back at the centre, still waiting.
                    ASSERT_EQ(WarningY(), 0.0f) << "at " << elapsed;
                }
            }
            // The peak is recorded in every frame, with or without text, since a delayed message
            // completes its rise after it has been cleared.
            highest = std::max(highest, WarningY());
        }
        EXPECT_NEAR(highest, 400.0f, 1e-3f) << "the rise ends 400 above where it began";
        // Drops calls still scheduled on the manager, so that none of them can clear the message
        // of the next case.
        gpm->CancelInvoke();
    }
}

// A new message does not cancel the clearing scheduled by the one before it. The second call comes
// at 1.0 s, so its text lasts only the half second until the first call's clearing at 1.5 s.
TEST_F(RulesTest, FirstMessagesClearingRemovesASecondOneStillRising) {
    gpm->SetWarningText("First", kGreen, 0.0f);
    RunFor(1.0);
    gpm->SetWarningText("Second", kRed, 0.0f);
    EXPECT_EQ(warningText->text, "Second");
    EXPECT_EQ(warningText->color, kRed);
    // Now 1.4 s after the first call, a tenth of a second before its clearing is due.
    RunFor(0.4);
    EXPECT_EQ(warningText->text, "Second");
    RunFor(0.2); // 1.6 s after the first call, 0.6 s after the second
    EXPECT_EQ(warningText->text, "");
    RunFor(1.0); // the second message's own clearing finds nothing left to clear
    EXPECT_EQ(warningText->text, "");
    // Only the last two entries are compared, so messages recorded earlier do not matter. A
    // message cut short still stays in the record.
    const std::vector<std::string> shown(gpm->recentMessages().end() - 2, gpm->recentMessages().end());
    EXPECT_EQ(shown, (std::vector<std::string>{"First", "Second"}));
}

// Both the rise and the clearing must follow scaled time. The pause lasts twice as long as a
// message does, so a clearing on unscaled time would have removed the text before the game
// resumes.
TEST_F(RulesTest, PausedGameHoldsTheMessageWhereItIs) {
    gpm->SetWarningText("Held", kGreen, 0.0f);
    RunFor(0.75);
    const float y = WarningY();
    // Half of the 1.5 s rise has passed, hence half of 400.
    EXPECT_NEAR(y, 200.0f, kRisePerFrame);
    engine::Time::setTimeScale(0.0f);
    RunFor(3.0);
    EXPECT_EQ(warningText->text, "Held");
    EXPECT_EQ(WarningY(), y);
    engine::Time::setTimeScale(1.0f);
    // 0.75 s before the pause and 0.7 s after it make 1.45 s, just short of the clearing; the next
    // 0.1 s takes it past 1.5 s.
    RunFor(0.7);
    EXPECT_EQ(warningText->text, "Held");
    RunFor(0.1);
    EXPECT_EQ(warningText->text, "");
}

// Horn ---------------------------------------------------------------------------------------------------

TEST_F(RulesTest, HornRewardsAndPenaltiesFollowTheKindOfRun) {
    struct Case {
        const char* what;
        Kind kind;
        bool sounded;
        int points; // experience in a campaign level, the run's coins otherwise
        int balance;
        std::string message;
        glm::vec4 colour;
        int pointsAfter;
        int balanceAfter;
    };
    // A reward of 250 goes to experience in a campaign, otherwise to both the run's coins and the
    // balance. A missed horn takes 100 experience or 50 coins. The run's coins stop at zero, but
    // the balance pays in full or not at all: 20 coins and a balance of 30 become 0 and 30, while
    // a balance of exactly 50 becomes 0.
    const Case cases[] = {
        {"campaign, sounded", Kind::Campaign, true, 40, 30, "+250XP", kGreen, 290, 30},
        {"campaign, silent", Kind::Campaign, false, 140, 30, "- 100XP", kRed, 40, 30},
        {"free, sounded", Kind::Free, true, 10, 30, "+250 Coins", kGreen, 260, 280},
        {"free, silent, balance too small", Kind::Free, false, 20, 30, "-50 Coins", kRed, 0, 30},
        {"free, silent, balance exactly enough", Kind::Free, false, 70, 50, "-50 Coins", kRed, 20, 0},
        {"free, silent, balance plenty", Kind::Free, false, 0, 400, "-50 Coins", kRed, 0, 350},
        {"race, sounded", Kind::Race, true, 0, 0, "+250 Coins", kGreen, 250, 250},
        {"race, silent", Kind::Race, false, 100, 120, "-50 Coins", kRed, 50, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetKind(*engine, c.kind);
        const bool campaign = c.kind == Kind::Campaign;
        // The counter this kind of run does not use starts at zero, so the check after the horn
        // can tell whether it was touched.
        gpm->mi_XPPoint = campaign ? c.points : 0;
        gpm->InGameCoins = campaign ? 0 : c.points;
        prefs::SetInt(keys::totalCoins, c.balance);
        // Emptied for each case, so a number left by an earlier campaign case cannot pass for a
        // fresh update, and a coin run can be shown to write nothing here.
        xpText->text.clear();
        const size_t before = gpm->recentMessages().size();

        // Outside any zone the horn changes nothing.
        gpm->OnHornClick();
        gpm->OnResetHornBool(false);
        EXPECT_EQ(gpm->recentMessages().size(), before);
        EXPECT_EQ(Balance(), c.balance);

        // True enters the horn zone and false leaves it. Leaving without having sounded the horn
        // is what brings the penalty.
        gpm->OnResetHornBool(true);
        if (c.sounded) {
            for (int i = 0; i < 3; ++i) {
                gpm->OnHornClick(); // held: called every frame, rewarded once
            }
        }
        gpm->OnResetHornBool(false);
        gpm->OnResetHornBool(false); // a second exit is not a second miss

        // Exactly one message per case: this catches a reward repeated by the held horn as well as
        // a penalty repeated by the second exit.
        ASSERT_EQ(gpm->recentMessages().size(), before + 1);
        EXPECT_EQ(gpm->recentMessages().back(), c.message);
        EXPECT_EQ(warningText->text, c.message);
        EXPECT_EQ(warningText->color, c.colour);
        EXPECT_EQ(campaign ? gpm->mi_XPPoint : gpm->InGameCoins, c.pointsAfter);
        EXPECT_EQ(campaign ? gpm->InGameCoins : gpm->mi_XPPoint, 0) << "the other counter is untouched";
        EXPECT_EQ(Balance(), c.balanceAfter);
        EXPECT_EQ(xpText->text, campaign ? std::to_string(c.pointsAfter) : "") << "stars re-evaluated";
        EXPECT_FALSE(gpm->mb_HornEnabled);
    }
}

// Red signals ------------------------------------------------------------------------------------------

TEST_F(RulesTest, RedSignalCostsPointsOrCoinsButNeverEndsTheRun) {
    // One crossing of a red signal, with the counters before and after it. Without a persistent
    // manager the run's own coins are still charged, but the saved balance is left alone.
    struct Case {
        const char* what;
        Kind kind;
        bool persistentManager;
        bool raceSignal; // the race signal kind only shows its message
        int points;
        int balance;
        std::string message;
        int pointsAfter;
        int balanceAfter;
    };
    // The charge is 100. The run's counter stops at zero, so 40 becomes 0, while the balance is
    // charged only when it covers the whole amount: 100 becomes 0 but 99 stays 99. The two are
    // charged independently, as the first race case shows: it has no coins in the run and still
    // pays from the balance.
    const Case cases[] = {
        {"campaign", Kind::Campaign, true, false, 250, 500, "Signal broke -100xp", 150, 500},
        {"campaign, clamped", Kind::Campaign, true, false, 40, 500, "Signal broke -100xp", 0, 500},
        {"free", Kind::Free, true, false, 150, 100, "Signal broke -100 Coins", 50, 0},
        {"free, balance too small", Kind::Free, true, false, 60, 99, "Signal broke -100 Coins", 0, 99},
        {"free, no persistent manager", Kind::Free, false, false, 300, 500, "Signal broke -100 Coins", 200,
         500},
        {"race", Kind::Race, true, false, 0, 100, "Signal broke", 0, 0},
        {"race, plenty", Kind::Race, true, false, 250, 1000, "Signal broke", 150, 900},
        {"race, no persistent manager", Kind::Race, false, false, 250, 1000, "Signal broke", 150, 1000},
        {"race signal kind", Kind::Race, true, true, 250, 1000, "Signal broke.", 250, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetKind(*engine, c.kind);
        if (c.persistentManager) {
            CreateGameManager();
            ASSERT_NE(GameManager::Instance(), nullptr);
        } else {
            ASSERT_EQ(GameManager::Instance(), nullptr);
        }
        const bool campaign = c.kind == Kind::Campaign;
        gpm->mi_XPPoint = campaign ? c.points : 0;
        gpm->InGameCoins = campaign ? 0 : c.points;
        prefs::SetInt(keys::totalCoins, c.balance);

        if (c.raceSignal) {
            gpm->OnSignalBrokeMP();
        } else {
            gpm->OnSignalBroke();
        }
        EXPECT_EQ(gpm->recentMessages().back(), c.message);
        EXPECT_EQ(warningText->text, c.message);
        EXPECT_EQ(warningText->color, kRed);
        EXPECT_EQ(campaign ? gpm->mi_XPPoint : gpm->InGameCoins, c.pointsAfter);
        EXPECT_EQ(Balance(), c.balanceAfter);
        // Checked for campaign cases only, because the text is not emptied between cases and still
        // holds the last campaign value during the others.
        if (campaign) {
            EXPECT_EQ(xpText->text, std::to_string(c.pointsAfter)) << "stars re-evaluated";
        }
        // A frame is run before the state is read, so an end of the run that takes effect in the
        // next update would be caught too.
        Run(1);
        EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
        // Called after every case, with or without a manager, since the next one asserts whether
        // an instance exists.
        DestroyGameManager();
    }
}

// Switches in free mode -----------------------------------------------------------------------------------

class FreeModeSwitchesTest : public RulesTest {
protected:
    // A switch as the tests follow it: the handler tells which way it lies, and the entry object
    // must be active exactly while the switch is not thrown.
    struct Switch {
        TrackChangeHandler* handler;
        engine::GameObject* entry; // child 0: the entry volume and its arrows
    };

    // Adds two sections to the base scene and makes the second one current. The free kind has to
    // be set after the base set-up, which chooses a campaign.
    void SetUp() override {
        RulesTest::SetUp();
        SetKind(*engine, Kind::Free);
        auto* manager = engine->CreateObject("PatternManager")->AddComponent<PatternManager>();
        manager->skyboxes = {"dawn", "noon", "dusk"};
        // Section 0 has one switch, section 1 (the current one) three.
        for (int section = 0; section < 2; ++section) {
            auto* pattern =
                engine->CreateObject("Pattern" + std::to_string(section))->AddComponent<PatternScript>();
            manager->Patterns.emplace_back(pattern);
            std::vector<Switch>& list = section == 0 ? otherSection : current;
            for (int i = 0; i < (section == 0 ? 1 : 3); ++i) {
                // The switch goes into the test's list and the pattern's list in the same order,
                // so a position in Thrown() is also the position in the section's own list.
                list.push_back(MakeSwitch(pattern->transform()));
                TrackInfo info;
                info.trackChanger = list.back().handler;
                pattern->_scrTrackChange.push_back(info);
            }
        }
        // Section 1 is the current one, so its three switches are the ones thrown. The next id is
        // 2, the index of "dusk" in the list of skies, which the sky test expects.
        PatternManager::currentPatternId = 1;
        PatternManager::nextPatternId = 2;
        Run(1);
    }

    // The entry is created before the two tracks because it has to be child 0 of the switch;
    // creating the children in another order would change which one that is.
    Switch MakeSwitch(engine::Transform& parent) {
        engine::GameObject* object = engine->CreateObject("Switch", &parent);
        engine::GameObject* entry = engine->CreateObject("Entry", &object->transform());
        engine::GameObject* through = engine->CreateObject("Through", &object->transform());
        engine::GameObject* diverging = engine->CreateObject("Diverging", &object->transform());
        auto* handler = object->AddComponent<TrackChangeHandler>();
        handler->_CurrentTrack = through;
        handler->_NewTrack = diverging;
        return {handler, entry};
    }

    /// Which switches of the current section are thrown, as "1 0 0".
    std::string Thrown() const {
        std::string out;
        // Besides building the string, each call checks that every entry agrees with its switch,
        // so comparing the result tests both.
        for (const Switch& s : current) {
            out += out.empty() ? "" : " ";
            out += s.handler->IsDiverging() ? "1" : "0";
            EXPECT_EQ(s.entry->activeSelf(), !s.handler->IsDiverging()) << "the entry goes with its switch";
        }
        return out;
    }

    // Arms one branch and then reports the branch the player took. A switch is thrown only when
    // the two agree.
    void Choose(eDIRECTION_TO_CHANGE armed, eDIRECTION_TO_CHANGE chosen) {
        gpm->ResetDirectionChangeValue(armed);
        gpm->CalculateDirectionChange(chosen, false);
    }

    std::vector<Switch> current;
    std::vector<Switch> otherSection;
};

TEST_F(FreeModeSwitchesTest, ChoicesThrowTheSectionsSwitchesInOrderUntilTheListIsUsedUp) {
    using D = eDIRECTION_TO_CHANGE;
    struct Step {
        const char* what;
        D armed;
        D chosen;
        std::string thrown;
        int count;
        D armedAfter;
    };
    // The steps build on one another. A match throws the switch at the current count, whether left
    // or right, then raises the count and disarms. A mismatch changes nothing and stays armed, as
    // does a match once the count has reached 3, the length of the list.
    const Step steps[] = {
        {"the other branch", D::Left, D::Right, "0 0 0", 0, D::Left},
        {"nothing armed", D::None, D::Left, "0 0 0", 0, D::None},
        {"first switch", D::Left, D::Left, "1 0 0", 1, D::None},
        {"second switch, right", D::Right, D::Right, "1 1 0", 2, D::None},
        {"the other branch again", D::Right, D::Left, "1 1 0", 2, D::Right},
        {"third switch", D::Left, D::Left, "1 1 1", 3, D::None},
        {"list used up", D::Right, D::Right, "1 1 1", 3, D::Right},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Choose(s.armed, s.chosen);
        EXPECT_EQ(Thrown(), s.thrown);
        EXPECT_EQ(gpm->mi_DirectionChangeArrayVal, s.count);
        EXPECT_EQ(gpm->mDirectionToChange, s.armedAfter);
    }
    EXPECT_FALSE(otherSection[0].handler->IsDiverging()) << "only the current section's list is used";
    EXPECT_TRUE(otherSection[0].entry->activeSelf());
}

TEST_F(FreeModeSwitchesTest, ANewSectionRestartsTheCountAndSetsItsSky) {
    Choose(eDIRECTION_TO_CHANGE::Left, eDIRECTION_TO_CHANGE::Left);
    Choose(eDIRECTION_TO_CHANGE::Left, eDIRECTION_TO_CHANGE::Left);
    ASSERT_EQ(Thrown(), "1 1 0");

    // Two switches are thrown, so the count falls from 2 to 0 here. The switches themselves are
    // put back by the loop below.
    gpm->RequestToResetDirectionChangeValue();
    EXPECT_EQ(gpm->mi_DirectionChangeArrayVal, 0);
    EXPECT_EQ(PatternManager::Instance()->currentSky, "dusk");

    // The section laid again with its switches reset: the count starts from its first switch.
    for (const Switch& s : current) {
        s.handler->OnResetChangeTrack();
        // The entry is switched on by hand, because Thrown() requires it to be active again once
        // its switch is no longer diverging.
        s.entry->SetActive(true);
    }
    Choose(eDIRECTION_TO_CHANGE::Right, eDIRECTION_TO_CHANGE::Right);
    EXPECT_EQ(Thrown(), "1 0 0");
    EXPECT_EQ(gpm->mi_DirectionChangeArrayVal, 1);
}

} // namespace
