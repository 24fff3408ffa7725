// The interface kit's components on the injected clock: every test steps frames of a known
// length and looks at what the components did to their objects.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_module.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui_kit/btn_effect.h"
#include "ui_kit/button_animation.h"
#include "ui_kit/button_anims.h"
#include "ui_kit/fade_effect_handler.h"
#include "ui_kit/glowing_a.h"
#include "ui_kit/kit_space.h"
#include "ui_kit/move_effect_handler.h"
#include "ui_kit/move_tween_anim.h"
#include "ui_kit/move_ui_base.h"
#include "ui_kit/object_disable_handler.h"
#include "ui_kit/particle_handler.h"
#include "ui_kit/scale_tween_anim.h"
#include "ui_kit/toast_handler.h"
#include "ui_kit/ui_animation.h"
#include "ui_kit/ui_button_click_animation.h"

namespace {

// Every frame in these tests has this length, so times convert to whole frames: 0.5 s is 25 of
// them. A check placed on a boundary, such as the end of a delay, can be a frame to either side of
// it.
constexpr float kDt = 0.02f;
constexpr float kEps = 1e-3f;

// Holds a fresh engine for each test. Make builds and wakes a component, Advance runs frames, and
// the test then reads the transform, image or text that the component drives. Neither input nor UI
// routing is added here, so the tests call pointer and trigger handlers directly.
class KitTest : public ::testing::Test {
protected:
    KitTest() { engine.AddModule<engine::TweenModule>(); }
    // Some tests freeze the game through this static call. Resetting it in the destructor also
    // covers a test body that leaves early on a failed ASSERT, and the engine member is still
    // alive while the destructor body runs.
    ~KitTest() override { engine::Time::setTimeScale(1.0f); }

    void Advance(float seconds) {
        // Rounds instead of truncating, because a quotient of two floats can land just under a
        // whole number and would then lose a frame. Halves round up: 0.25 s is 12.5 frames and
        // runs 13.
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) {
            engine.Frame(kDt);
        }
    }

    /// An object that is created inactive so its component's fields are set before it wakes, as
    /// a scene's content would be.
    template <typename T, typename Setup>
    T* Make(const std::string& name, Setup setup, engine::GameObject* parent = nullptr) {
        engine::GameObject* o = engine.CreateObject(name, parent ? &parent->transform() : nullptr);
        o->SetActive(false);
        T* c = o->AddComponent<T>();
        // The setup gets the object as well as the component, so it can add siblings such as an
        // Image or a collider that must be there when the component wakes.
        setup(*o, *c);
        // Waking happens here, inside Make and before any frame. Tests can therefore check a start
        // position or alpha as soon as Make returns.
        o->SetActive(true);
        return c;
    }

    engine::Engine engine;
};

// MoveUIBase ------------------------------------------------------------------------------------

struct EntryCase {
    const char* what;
    bool left;
    // Distance of the start from the resting place; 0 gives one unit, as in the first case.
    int addValue;
    float time;        // as set; 0 means 1
    float startOffset; // where creation puts it, from the resting x
    // One unit to the side the element came from, however large addValue is.
    float exitOffset;  // where the exit leaves it
    float enterSeconds;
};

TEST_F(KitTest, MoveUIBaseIsDisplacedAtCreationEntersOverItsTimeAndLeavesOneUnitPast) {
    const EntryCase cases[] = {
        {"time 0 enters over 1 s", false, 0, 0.0f, +1.0f, +1.0f, 1.0f},
        {"left, addValue 3", true, 3, 0.6f, -3.0f, -1.0f, 0.6f},
        {"right, addValue 5", false, 5, 0.4f, +5.0f, +1.0f, 0.4f},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* m = Make<MoveUIBase>("Element", [&](engine::GameObject& o, MoveUIBase& mb) {
            o.transform().localPosition = {10.0f, 2.0f, 0.0f};
            mb.xDir = true;
            mb.left = c.left;
            mb.addValue = c.addValue;
            mb.time = c.time;
        });
        engine::Transform& t = m->transform();
        // No frame has run yet, so this is the displacement made on waking: with left set and
        // addValue 3 the element stands at 7.
        EXPECT_NEAR(t.position().x, 10.0f + c.startOffset, kEps);
        // _val keeps the resting x, not the displaced one, and the entry ends on it.
        EXPECT_FLOAT_EQ(m->_val, 10.0f);
        m->CallStart();
        Advance(c.enterSeconds * 0.5f);
        // The tolerance is tighter than one frame of travel in the longer moves: 5 units over 20
        // frames is 0.25 a frame, so a different easing or a late start would show.
        EXPECT_NEAR(t.position().x, 10.0f + c.startOffset * 0.5f, 0.05f) << "halfway at half time, linear";
        Advance(c.enterSeconds * 0.5f);
        EXPECT_NEAR(t.position().x, 10.0f, kEps);
        // The entry's tween has to be finished here, or it would still be pulling at the element
        // while the exit is measured.
        EXPECT_FALSE(engine::Tween::isTweening(&m->gameObject()));
        m->Reverse();
        Advance(c.enterSeconds);
        // The exit does not retrace the entry. With addValue 5 the element starts at 15, rests at
        // 10 and leaves to 11.
        EXPECT_NEAR(t.position().x, 10.0f + c.exitOffset, kEps);
        EXPECT_FLOAT_EQ(t.position().y, 2.0f);
        engine.Destroy(&m->gameObject());
    }
}

TEST_F(KitTest, AFadingElementStaysDisplacedAndItsFadeEndsOneTenthEarly) {
    auto* m = Make<MoveUIBase>("Label", [](engine::GameObject& o, MoveUIBase& mb) {
        o.transform().localPosition = {4.0f, 0.0f, 0.0f};
        // Red differs from _textColor in every colour channel, so the check below shows that the
        // component replaces the text's own colour.
        o.AddComponent<engine::Text>()->color = {1.0f, 0.0f, 0.0f, 1.0f};
        mb.xDir = true;
        mb.alphaFade = true;
        mb.IsText = true;
        mb._textColor = {0.2f, 0.4f, 0.6f, 1.0f};
    });
    auto* text = m->gameObject().GetComponent<engine::Text>();
    EXPECT_EQ(text->color, glm::vec4(0.2f, 0.4f, 0.6f, 0.0f)) << "the text takes _textColor, invisible";
    m->CallStart();
    // 0.88 s and then 0.92 s lie one frame to either side of the 0.9 s end, which pins the fade's
    // length without depending on the exact frame it ends in.
    Advance(0.88f);
    EXPECT_LT(text->color.a, 1.0f);
    Advance(0.04f);
    EXPECT_FLOAT_EQ(text->color.a, 1.0f) << "time 0 gives a 0.9 s fade ending exactly on alphaVal";
    // Waking moved the element from 4 to 5 by the default one unit, and with alphaFade set the
    // entry changes the alpha but does not bring it back.
    EXPECT_NEAR(m->transform().position().x, 5.0f, kEps) << "fades in where creation put it";
    m->Reverse();
    Advance(1.0f);
    EXPECT_FLOAT_EQ(text->color.a, 0.0f);
}

TEST_F(KitTest, InterfaceElementsMoveInReferenceUnitsWhateverTheirParentsScale) {
    engine::GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>()->SetStretch();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* panel = engine.CreateObject("Panel", &canvas->transform());
    panel->AddComponent<engine::RectTransform>()->SetFixed({0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 300.0f});
    auto* m = Make<MoveUIBase>(
        "Button",
        [](engine::GameObject& o, MoveUIBase& mb) {
            o.AddComponent<engine::RectTransform>()->SetFixed({0.5f, 0.0f}, {0.0f, 40.0f}, {100.0f, 50.0f});
            mb.yDir = true;
            mb.addValue = 60;
            mb.time = 0.3f;
        },
        panel);
    auto* rect = m->gameObject().GetComponent<engine::RectTransform>();
    // The panel is centred at 360 and 300 high, so its bottom edge is at 210. The button is
    // anchored 40 above that edge, which gives 250.
    EXPECT_FLOAT_EQ(m->_val, 360.0f - 150.0f + 40.0f) << "the pivot in canvas space, y up";
    // The resting 40 less addValue 60. In y the element starts on the negative side, while in x
    // without left it starts on the positive one.
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -20.0f) << "entering from below";
    panel->transform().localScale = glm::vec3(0.5f); // a panel popping in must not throw the target off
    m->CallStart();
    Advance(0.3f);
    // Compared in anchored units, so the entry must cover the full 60 units from -20 to 40
    // although the panel is at half scale when it starts.
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 40.0f);
}

// ButtonAnims -----------------------------------------------------------------------------------

TEST_F(KitTest, AGroupPlaysEveryElementAfterItsOwnDelayAndSkipsOnesThatAreGone) {
    engine::GameObject* group = engine.CreateObject("Popup");
    auto* anims = group->AddComponent<ButtonAnims>();
    const float delays[] = {0.0f, 0.2f, 0.4f};
    MoveUIBase* elements[3];
    for (int i = 0; i < 3; ++i) {
        elements[i] = Make<MoveUIBase>(
            "Button" + std::to_string(i),
            [&](engine::GameObject&, MoveUIBase& mb) {
                mb.popup = true;
                mb._val = 0.0f; // becomes x scale - 0.5
                mb.time = 0.2f;
                mb.delay = delays[i];
            },
            group);
    }
    // Made without the helper because none of its fields matter: it is there to be collected by
    // the group and then destroyed.
    engine::GameObject* gone = engine.CreateObject("Gone", &group->transform());
    gone->AddComponent<MoveUIBase>();
    Advance(kDt); // the group starts and collects its elements
    // The three buttons and the object about to go. If it were destroyed before the group had
    // collected it, the skipping would not be tested at all.
    ASSERT_EQ(anims->_buttons.size(), 4u);
    engine.Destroy(gone);
    Advance(kDt);

    anims->CallAllAnims();
    const auto scaleOf = [&](int i) {
        return elements[i]->transform().localScale.x;
    };
    // Read before any frame runs, so the start scale has to be in place when CallAllAnims returns.
    // The last element shows it too, although its delay of 0.4 s has yet to pass.
    EXPECT_FLOAT_EQ(scaleOf(0), 0.5f) << "the pop-in starts at x scale - 0.5 at once";
    EXPECT_FLOAT_EQ(scaleOf(2), 0.5f);
    // The elements run from 0 to 0.2 s, 0.2 to 0.4 s and 0.4 to 0.6 s, so each of these steps ends
    // where one element finishes and the next begins.
    Advance(0.2f);
    EXPECT_FLOAT_EQ(scaleOf(0), 1.0f);
    EXPECT_FLOAT_EQ(scaleOf(1), 0.5f) << "still waiting for its delay";
    Advance(0.2f);
    EXPECT_FLOAT_EQ(scaleOf(1), 1.0f);
    EXPECT_LT(scaleOf(2), 1.0f);
    Advance(0.2f);
    EXPECT_FLOAT_EQ(scaleOf(2), 1.0f);
}

TEST_F(KitTest, AnEntryStartedInAFrozenGameRunsOnUnscaledTimeAndOneStartedBeforeHalts) {
    // With addValue left alone these elements start one unit below and rest at y 0, the value both
    // must reach in the end.
    const auto element = [&](const std::string& name) {
        return Make<MoveUIBase>(name, [](engine::GameObject&, MoveUIBase& mb) {
            mb.yDir = true;
            mb.time = 0.5f;
        });
    };
    MoveUIBase* before = element("Before");
    before->CallStart();
    Advance(0.2f);
    const float frozenAt = before->transform().position().y;
    // The order matters: the scale drops to 0 after the first element has started and before the
    // second one does, since the choice between scaled and unscaled time depends on the state at
    // the start.
    engine::Time::setTimeScale(0.0f);
    MoveUIBase* during = element("During");
    during->CallStart();
    Advance(0.5f);
    EXPECT_FLOAT_EQ(during->transform().position().y, 0.0f) << "a popup opened while paused still enters";
    EXPECT_FLOAT_EQ(before->transform().position().y, frozenAt) << "halts with the game";
    engine::Time::setTimeScale(1.0f);
    // 0.2 s of the 0.5 s entry had passed before the freeze and the frozen frames did not count,
    // so 0.3 s are left.
    Advance(0.3f);
    EXPECT_FLOAT_EQ(before->transform().position().y, 0.0f) << "and goes on when it resumes";
}

TEST_F(KitTest, ButtonAnimationPressesWhileTheGameIsFrozen) {
    engine::Time::setTimeScale(0.0f);
    auto* b = Make<ButtonAnimation>("Resume", [](engine::GameObject& o, ButtonAnimation& ba) {
        o.transform().localScale = {1.0f, 1.0f, 3.0f};
        // The z of 7 differs from the object's own 3, so a component that wrote z as well would be
        // caught.
        ba.Scalval = {1.2f, 1.1f, 7.0f};
    });
    b->OnPointerDown();
    Advance(kDt * 2);
    // The time scale is 0 throughout, so a press that ran on scaled time would still be at 1 here.
    EXPECT_EQ(b->transform().localScale, glm::vec3(0.9f, 0.9f, 3.0f));
    b->OnPointerUp();
    Advance(kDt * 2);
    // Releasing goes to Scalval in x and y, not back to the scale of 1 the object had before the
    // press.
    EXPECT_EQ(b->transform().localScale, glm::vec3(1.2f, 1.1f, 3.0f)) << "z is left alone";
}

// Looping and timed effects ---------------------------------------------------------------------

TEST_F(KitTest, BtnEffectPulsesOnePeriodEachWayUntilSwitchedOff) {
    auto* e = Make<BtnEffect>("Offer", [](engine::GameObject&, BtnEffect& be) {
        be.mb_IsStartOnAwake = true;
        be.mf_size = 1.5f;
        be.mf_SpeedOfAnimation = 0.5f;
    });
    const auto sx = [&] {
        return e->transform().localScale.x;
    };
    Advance(kDt); // starts with its first frame
    // One frame has been spent already, so this brings the total to exactly one period of 0.5 s,
    // the peak of the pulse.
    Advance(0.5f - kDt);
    EXPECT_NEAR(sx(), 1.5f, 0.01f);
    Advance(0.5f);
    EXPECT_NEAR(sx(), 1.0f, 0.01f) << "ping-pong: back after another period";
    Advance(0.25f);
    // 0.25 s runs as 13 frames, or 0.26 s, where the ease gives about 1.266. At its steepest the
    // scale changes by about 0.031 a frame, so the tolerance allows one frame of difference.
    EXPECT_NEAR(sx(), 1.25f, 0.035f) << "easeInOutSine is halfway at half time (within a frame)";
    e->BtnEffectOff();
    // Read after switching off, so the check is that nothing moves the scale any further, not
    // where it comes to a stop.
    const float stopped = sx();
    Advance(0.5f);
    EXPECT_FLOAT_EQ(sx(), stopped);
}

struct FadeCase {
    eFADE_MODE mode;
    float amount;
    // Set by the mode on waking, in place of the image's own alpha of 0.5: 0 for a fade in, 1 for
    // a fade out.
    float firstAlpha;
};

TEST_F(KitTest, FadeEffectHandlerStartsFromItsModeAndEndsOnTheAmount) {
    const FadeCase cases[] = {{eFADE_MODE::FadeIn, 0.8f, 0.0f}, {eFADE_MODE::fadeOut, 0.25f, 1.0f}};
    for (const FadeCase& c : cases) {
        auto* f = Make<FadeEffectHandler>("Fader", [&](engine::GameObject& o, FadeEffectHandler& fe) {
            o.AddComponent<engine::Image>()->color = {0.1f, 0.2f, 0.3f, 0.5f};
            fe._fademode = c.mode;
            fe.fadeAmount = c.amount;
            fe.fadeTime = 0.4f;
            fe.fadeDelay = 0.2f;
        });
        auto* image = f->gameObject().GetComponent<engine::Image>();
        EXPECT_FLOAT_EQ(image->color.a, c.firstAlpha);
        Advance(0.2f);
        // The fade may already have made its first step in this frame. Going from 0 to 0.8 over 20
        // frames averages 0.04 a frame, which the tolerance of 0.06 covers.
        EXPECT_NEAR(image->color.a, c.firstAlpha, 0.06f) << "waits out its delay";
        Advance(0.4f);
        // The 0.2 s delay and the 0.4 s fade are both over, and the alpha must be exactly the
        // amount, not merely close to it.
        EXPECT_EQ(image->color, glm::vec4(0.1f, 0.2f, 0.3f, c.amount)) << "the colour is kept";
    }
}

TEST_F(KitTest, AToastReplacesItsTextAndRestartsItsEntryEffects) {
    auto* toast = Make<ToastHandler>("Toast", [](engine::GameObject& o, ToastHandler& th) {
        o.AddComponent<engine::Image>();
        auto* fade = o.AddComponent<FadeEffectHandler>();
        fade->fadeAmount = 1.0f;
        fade->fadeTime = 0.5f;
        th.ToastTxt = engine::Ref<engine::Text>(o.AddComponent<engine::Text>());
    });
    engine::GameObject& o = toast->gameObject();
    // Make has just activated the object, so it is the toast that switched itself off again on
    // waking. Instance is set by then as well, so a toast can be found while hidden.
    EXPECT_FALSE(o.activeSelf()) << "hidden until shown";
    EXPECT_EQ(ToastHandler::Instance.get(), toast);
    auto* image = o.GetComponent<engine::Image>();
    toast->ShowToast("Level skipped");
    EXPECT_TRUE(o.activeSelf());
    Advance(0.3f);
    EXPECT_GT(image->color.a, 0.3f);
    // The toast is still up and its fade is part-way. Showing it again must restart the effect
    // even though the object is already active.
    toast->ShowToast("+50 coins");
    EXPECT_EQ(toast->ToastTxt->text, "+50 coins");
    EXPECT_FLOAT_EQ(image->color.a, 0.0f) << "the fade starts again from the beginning";
    Advance(0.5f);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
}

TEST_F(KitTest, GlowingAShowsTheSecondColourFirstAndAlternatesEveryHalfSecond) {
    const glm::vec4 one{1, 0, 0, 1};
    const glm::vec4 two{0, 0, 1, 1};
    auto* g = Make<glowingA>("Glow", [&](engine::GameObject& o, glowingA& ga) {
        o.AddComponent<engine::Image>()->color = glm::vec4(0.5f);
        ga._color1 = one;
        ga._color2 = two;
    });
    auto* image = g->gameObject().GetComponent<engine::Image>();
    // 0.48 s is just short of the first change, so the image still has its own colour. The later
    // looks, at 0.52, 1.02 and 1.52 s, each fall one frame after a change.
    Advance(0.48f);
    EXPECT_EQ(image->color, glm::vec4(0.5f));
    Advance(0.04f);
    EXPECT_EQ(image->color, two);
    Advance(0.5f);
    EXPECT_EQ(image->color, one);
    Advance(0.5f);
    EXPECT_EQ(image->color, two);
}

TEST_F(KitTest, ScaleTweenAnimSetToOncePopsInOnItsFirstEnablingOnly) {
    auto* s = Make<ScaleTweenAnim>("Badge", [](engine::GameObject&, ScaleTweenAnim& st) {
        st.IsAnimOncePerSceneActive = true;
        st.tweenType = engine::EaseType::Linear;
    });
    // Waking puts the scale at 0 before the first frame, so the badge is not seen at full size
    // ahead of its pop-in.
    EXPECT_FLOAT_EQ(s->transform().localScale.x, 0.0f);
    Advance(0.5f);
    EXPECT_EQ(s->transform().localScale, glm::vec3(1.0f));
    s->gameObject().SetActive(false);
    s->gameObject().SetActive(true);
    // Checked with no frame in between: a second pop-in would have put the scale back to 0 at
    // once.
    EXPECT_EQ(s->transform().localScale, glm::vec3(1.0f)) << "no second pop-in";
    // Stays at 1 after two enablings, so it counts the pop-ins played and not the times the object
    // was enabled.
    EXPECT_EQ(s->Animcount, 1);
}

// Trigger effects -------------------------------------------------------------------------------

TEST_F(KitTest, AParticleVolumeEnteredFirstByAnotherObjectSwitchesOffShowingNothing) {
    engine::GameObject* effect = engine.CreateObject("Sparks");
    effect->SetActive(false);
    auto* handler = Make<ParticleHandler>("Volume", [&](engine::GameObject& o, ParticleHandler& ph) {
        o.AddComponent<engine::BoxCollider>()->isTrigger = true;
        ph.particleObject = {engine::Ref<engine::GameObject>(effect),
                             engine::Ref<engine::GameObject>(effect)};
    });
    engine::GameObject* passer = engine.CreateObject("Carriage");
    // This collider's object has no tag set, so it does not pass for the one the volume is meant
    // for.
    auto* collider = passer->AddComponent<engine::BoxCollider>();
    handler->OnTriggerEnter(*collider);
    EXPECT_FALSE(effect->activeSelf());
    // The volume is used up by whatever enters first. ObjectDisableHandler, tested further down,
    // differs: its volume stays on until the driver comes.
    EXPECT_FALSE(handler->gameObject().GetComponent<engine::BoxCollider>()->enabled());
}

TEST_F(KitTest, UIButtonClickAnimationDipsWhileHeldAndHaltAndHornRestLarger) {
    struct Case {
        const char* name;
        float rest;
    };
    for (const Case c : {Case{"Horn", 1.5f}, Case{"Halt", 1.2f}, Case{"Throttle", 1.0f}}) {
        SCOPED_TRACE(c.name);
        // The setup is empty because the object's name alone decides the rest scale.
        auto* b = Make<UIButtonClickAnimation>(c.name, [](engine::GameObject&, UIButtonClickAnimation&) {});
        Advance(kDt); // starts: the rest scales are set
        b->OnPointerDown();
        // The press takes 0.2 off the current scale at once. Horn's rest scale of 1.5 is set by
        // now but not yet applied, so the first press still starts from 1.
        EXPECT_NEAR(b->transform().localScale.x, 0.8f, kEps) << "the first press dips from 1";
        b->OnPointerUp();
        Advance(0.26f);
        // The release takes some frames and ends on the rest scale, so Horn comes up larger than
        // it was before the press and its next press dips to 1.3.
        EXPECT_NEAR(b->transform().localScale.x, c.rest, kEps);
        b->OnPointerDown();
        EXPECT_NEAR(b->transform().localScale.x, c.rest - 0.2f, kEps);
        engine.Destroy(&b->gameObject());
    }
}

struct SlideCase {
    eMOVE_MODE mode;
    // The mode names the side the slide comes from: with a distance of 10, Up starts at y 2 + 10 =
    // 12 and Left at x 1 - 10 = -9.
    glm::vec3 start; // world position the slide starts from, the object resting at (1, 2, 0)
};

TEST_F(KitTest, SlidesStartTheirDistanceAwayOnTheModesAxisAndEndWhereTheObjectRests) {
    const SlideCase cases[] = {
        {eMOVE_MODE::Up, {1, 12, 0}},
        {eMOVE_MODE::Down, {1, -8, 0}},
        {eMOVE_MODE::Left, {-9, 2, 0}},
        {eMOVE_MODE::Right, {11, 2, 0}},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Both slide components get the same place, mode and distance, so one table of start
        // positions serves for the two.
        auto* anim = Make<MoveTweenAnim>("Slide", [&](engine::GameObject& o, MoveTweenAnim& m) {
            o.transform().localPosition = {1.0f, 2.0f, 0.0f};
            m._moveMode = c.mode;
            m.defaultValue = 10.0f;
            m.tweenType = engine::EaseType::Linear;
        });
        auto* handler = Make<MoveEffectHandler>("Effect", [&](engine::GameObject& o, MoveEffectHandler& m) {
            o.transform().localPosition = {1.0f, 2.0f, 0.0f};
            m._moveMode = c.mode;
            m.defaultValue = 10.0f;
            m.moveTime = 0.4f;
        });
        EXPECT_EQ(anim->transform().position(), c.start);
        EXPECT_EQ(handler->transform().position(), c.start);
        // Covers the handler's 0.4 s and also the other slide, whose duration is left at its
        // default.
        Advance(0.5f);
        EXPECT_EQ(anim->transform().position(), glm::vec3(1, 2, 0));
        EXPECT_EQ(handler->transform().position(), glm::vec3(1, 2, 0));
        // Enabled again mid-way it starts over from its recorded resting place.
        anim->transform().localPosition = {5.0f, 5.0f, 0.0f};
        anim->gameObject().SetActive(false);
        anim->gameObject().SetActive(true);
        // Had it taken (5, 5, 0) as its new resting place, Up would start from (5, 15, 0) instead
        // of (1, 12, 0).
        EXPECT_EQ(anim->transform().position(), c.start);
        engine.Destroy(&anim->gameObject());
        engine.Destroy(&handler->gameObject());
    }
}

TEST_F(KitTest, AFlipBookShowsEachFrameForItsDelayAndKeepsTheLastOrLoops) {
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        auto* anim = Make<UIAnimation>("Loading", [&](engine::GameObject& o, UIAnimation& a) {
            a._spriteTarget = engine::Ref<engine::Image>(o.AddComponent<engine::Image>());
            a._loading = {"f0", "f1", "f2"};
            a.sprites = true;
            a.fromStart = true;
            a.loop = loop;
            a.delay = 0.2f;
        });
        auto* image = anim->gameObject().GetComponent<engine::Image>();
        // Looked at half-way through each frame's time, clear of which frame a wait ends in.
        Advance(0.1f);
        EXPECT_EQ(image->sprite, "f0");
        Advance(0.2f);
        EXPECT_EQ(image->sprite, "f1");
        Advance(0.2f);
        EXPECT_EQ(image->sprite, "f2");
        Advance(0.2f);
        // At 0.7 s all three frames have had their 0.2 s. A loop is back on the first one, and a
        // single run holds the last.
        EXPECT_EQ(image->sprite, loop ? "f0" : "f2");
        engine.Destroy(&anim->gameObject());
    }
}

TEST_F(KitTest, AnObjectDisableVolumeActsForTheDriverOnly) {
    engine::GameObject* signal = engine.CreateObject("Board");
    auto* handler = Make<ObjectDisableHandler>("Volume", [&](engine::GameObject& o, ObjectDisableHandler& h) {
        o.AddComponent<engine::BoxCollider>()->isTrigger = true;
        h.disableObject = engine::Ref<engine::GameObject>(signal);
    });
    auto* volume = handler->gameObject().GetComponent<engine::BoxCollider>();
    engine::GameObject* wagon = engine.CreateObject("Wagon");
    handler->OnTriggerEnter(*wagon->AddComponent<engine::BoxCollider>());
    EXPECT_TRUE(signal->activeSelf());
    // The wagon must leave the volume enabled, or the driver arriving after it would find it
    // switched off.
    EXPECT_TRUE(volume->enabled());
    engine::GameObject* driver = engine.CreateObject("Driver");
    // The tag is what marks the driver; the object's name plays no part.
    driver->tag = "TrainDriver";
    handler->OnTriggerEnter(*driver->AddComponent<engine::BoxCollider>());
    EXPECT_FALSE(signal->activeSelf());
    // Once it has acted for the driver, the volume switches itself off and does not act again.
    EXPECT_FALSE(volume->enabled());
}

} // namespace
