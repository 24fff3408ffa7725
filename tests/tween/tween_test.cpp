/*
 * Drives the tween module through whole engine frames and checks the values it writes to
 * transforms, colours, rects and callbacks. A static `Tween` call registers a tween and returns a
 * descriptor for chained options; later frames advance it, write the value and fire its
 * completion. Most tests pause the simulated clock at a halfway point, where the value is easy to
 * work out, and again at the end, where many demand the exact target. The module has to be added
 * before tweens are requested, as the last test shows from the other side.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/tween/color_target.h"
#include "engine/tween/rect_target.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_module.h"

using namespace engine;

namespace {

// A minimal colour component that lets `Tween::color` and `Tween::alphaFrom` find a target on the
// object. The channels start at different values, so a mixed-up channel would show.
class FakeImage : public Component, public IColorTarget {
public:
    glm::vec4 tweenColor() const override { return colour; }
    void setTweenColor(glm::vec4 c) override { colour = c; }
    glm::vec4 colour{1.0f, 0.5f, 0.25f, 1.0f};
};

// The same idea for anchored positions: the tween reads its start through the getter and writes
// back through the setter.
class FakeRect : public Component, public IRectTarget {
public:
    glm::vec2 tweenAnchoredPosition() const override { return position; }
    void setTweenAnchoredPosition(glm::vec2 p) override { position = p; }
    glm::vec2 position{0.0f};
};

// Gives every test its own engine, tween module and one object at the origin. `engine` must stay
// declared above `tweens`, because members are initialised in declaration order and the reference
// is obtained from `engine.AddModule`.
class TweenTest : public ::testing::Test {
protected:
    TweenTest() : tweens(engine.AddModule<TweenModule>()) { object = engine.CreateObject("Mover"); }

    /// Runs frames of `dt` until `seconds` more have passed.
    void Advance(float seconds, float dt = 0.05f) {
        // Rounds instead of truncating, because a float quotient such as 0.5 / 0.05 may land just
        // under 10 and lose a frame. A time shorter than half of `dt` runs no frame at all.
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) {
            engine.Frame(dt);
        }
    }
    glm::vec3 pos() const { return object->transform().position(); }

    Engine engine;
    TweenModule& tweens;
    GameObject* object = nullptr;
};

// Tolerance for values reached by interpolation or by summing frame times. Landings that must be
// exact use EXPECT_EQ instead.
constexpr float kEps = 1e-4f;

TEST_F(TweenTest, MoveIsHalfwayAtHalfTimeAndExactlyOnTargetAtTheEnd) {
    GameObject* parent = engine.CreateObject("Parent");
    parent->transform().localPosition = {10.0f, 0.0f, 0.0f};
    // Passing false keeps the local position, so the object starts at world x = 10. The halfway
    // value is then 12, and the world target 14 ends as local 4.
    object->transform().SetParent(&parent->transform(), false);
    int completed = 0;
    Tween::move(object, {14.0f, 2.0f, 0.0f}, 1.0f).setOnComplete([&] { ++completed; });

    Advance(0.5f);
    EXPECT_NEAR(pos().x, 12.0f, kEps);
    EXPECT_NEAR(pos().y, 1.0f, kEps);
    EXPECT_TRUE(Tween::isTweening(object));

    Advance(0.5f);
    EXPECT_EQ(pos(), glm::vec3(14.0f, 2.0f, 0.0f)) << "world target, exactly";
    EXPECT_EQ(object->transform().localPosition, glm::vec3(4.0f, 2.0f, 0.0f));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Tween::isTweening(object));

    // Another second of frames would expose a completion that fires again or a finished tween left
    // in the list.
    Advance(1.0f);
    EXPECT_EQ(completed, 1) << "completion fires once";
    EXPECT_EQ(tweens.runningCount(), 0u);
}

TEST_F(TweenTest, OneAxisMovesComposeAndLocalMovesIgnoreTheParent) {
    GameObject* parent = engine.CreateObject("Parent");
    parent->transform().localPosition = {100.0f, 0.0f, 0.0f};
    object->transform().SetParent(&parent->transform(), false);
    object->transform().localPosition = {0.0f, 0.0f, 7.0f};
    // Both tweens drive the same object, so each may write only its own axis. The y move ends
    // after 0.5 s and must keep its value while x continues, and z stays at 7 throughout.
    Tween::moveLocalX(object, 2.0f, 1.0f);
    Tween::moveLocalY(object, -4.0f, 0.5f).setEase(EaseType::OutQuad);
    Advance(1.0f);
    EXPECT_EQ(object->transform().localPosition, glm::vec3(2.0f, -4.0f, 7.0f));
}

TEST_F(TweenTest, DelayHoldsTheTweenAndTheStartIsReadWhenItEnds) {
    object->transform().localPosition = {0.0f, 0.0f, 0.0f};
    Tween::moveX(object, 10.0f, 1.0f).setDelay(0.5f);
    Advance(0.4f);
    EXPECT_EQ(pos().x, 0.0f);
    object->transform().localPosition.x = 6.0f; // moved by someone else while waiting
    // This brings the total to 0.5 s and ends the delay, which is when the start is read. From 6
    // to 10 the middle is 8; a start taken at creation would have given 5.
    Advance(0.1f);
    Advance(0.5f);
    EXPECT_NEAR(pos().x, 8.0f, kEps) << "half way from where it was when the delay ended";
    Advance(0.5f);
    EXPECT_EQ(pos().x, 10.0f);
}

TEST_F(TweenTest, SetFromAppliesAtOnceEvenBeforeTheDelay) {
    object->transform().localPosition = {1.0f, 0.0f, 0.0f};
    // The object is already at the target, so without `setFrom` nothing would move. The start is
    // written immediately, which avoids showing the old position during the delay; from -9 to 1
    // the middle is -4.
    Tween::moveLocalX(object, 1.0f, 1.0f).setFrom(-9.0f).setDelay(1.0f);
    EXPECT_EQ(object->transform().localPosition.x, -9.0f);
    Advance(1.0f);
    EXPECT_NEAR(object->transform().localPosition.x, -9.0f, kEps);
    Advance(0.5f);
    EXPECT_NEAR(object->transform().localPosition.x, -4.0f, kEps);
    Advance(0.5f);
    EXPECT_EQ(object->transform().localPosition.x, 1.0f);
}

// A time counted from the start of the tweens, and the x expected at that moment.
struct LoopSample {
    double at;
    float x;
};

TEST_F(TweenTest, LoopAndPingPongValuesAtSampledTimes) {
    GameObject* looping = engine.CreateObject("Loop");
    GameObject* pingPong = engine.CreateObject("PingPong");
    int loopDone = 0;
    int pingPongDone = 0;
    // A loop count of 2 means two passes, each restarting at 0, while one ping-pong is a full trip
    // out and back. Both last 2 s, but at 1.25 s the loop is at 0.25 and the ping-pong is
    // returning through 0.75.
    Tween::moveX(looping, 1.0f, 1.0f).setLoopCount(2).setOnComplete([&] { ++loopDone; });
    Tween::moveX(pingPong, 1.0f, 1.0f).setLoopPingPong(1).setOnComplete([&] { ++pingPongDone; });

    const LoopSample loopSamples[] = {{0.25, 0.25f}, {0.75, 0.75f}, {1.25, 0.25f}, {1.75, 0.75f}};
    const LoopSample pingSamples[] = {{0.25, 0.25f}, {0.75, 0.75f}, {1.25, 0.75f}, {1.75, 0.25f}};
    double now = 0.0;
    for (size_t i = 0; i < std::size(loopSamples); ++i) {
        // Sample times are absolute, so only the gap since the previous sample is advanced.
        Advance(static_cast<float>(loopSamples[i].at - now));
        now = loopSamples[i].at;
        EXPECT_NEAR(looping->transform().position().x, loopSamples[i].x, kEps) << "loop at " << now;
        EXPECT_NEAR(pingPong->transform().position().x, pingSamples[i].x, kEps) << "ping-pong at " << now;
    }
    EXPECT_EQ(loopDone + pingPongDone, 0);
    Advance(0.25f);
    EXPECT_EQ(looping->transform().position().x, 1.0f) << "a finite loop ends on its target";
    EXPECT_EQ(pingPong->transform().position().x, 0.0f) << "one ping-pong cycle ends back at the start";
    EXPECT_EQ(loopDone, 1);
    EXPECT_EQ(pingPongDone, 1);
}

TEST_F(TweenTest, EndlessPingPongKeepsGoingAndNeverCompletes) {
    bool completed = false;
    Tween::scale(object, {2.0f, 2.0f, 2.0f}, 0.5f).setLoopType(LoopType::PingPong).setOnComplete([&] {
        completed = true;
    });
    // Each leg takes 0.5 s, so 10.25 s is twenty legs and half of the next one: halfway from scale
    // 1 to 2.
    Advance(10.25f);
    EXPECT_NEAR(object->transform().localScale.x, 1.5f, kEps);
    EXPECT_TRUE(Tween::isTweening(object));
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, IgnoringTimeScaleRunsWhileTheGameIsFrozen) {
    GameObject* frozen = engine.CreateObject("Frozen");
    Tween::moveX(object, 1.0f, 1.0f).setIgnoreTimeScale();
    Tween::moveX(frozen, 1.0f, 1.0f);
    engine.clock().timeScale = 0.0f;
    Advance(0.5f);
    EXPECT_NEAR(pos().x, 0.5f, kEps);
    EXPECT_EQ(frozen->transform().position().x, 0.0f);

    engine.clock().timeScale = 0.5f;
    // At half scale one real second gives the ordinary tween 0.5 s of game time. The other already
    // had half its run and finishes on real time.
    Advance(1.0f);
    EXPECT_EQ(pos().x, 1.0f);
    EXPECT_NEAR(frozen->transform().position().x, 0.5f, kEps) << "game-time tween runs at the time scale";
}

TEST_F(TweenTest, CancelStopsWhereItIsAndCallsCompletionOnlyWhenAsked) {
    GameObject* other = engine.CreateObject("Other");
    int completed = 0;
    Tween::moveX(object, 1.0f, 1.0f).setOnComplete([&] { ++completed; });
    Tween::scaleX(object, 3.0f, 1.0f);
    // Adding 10 instead of 1 tells the two completion handlers apart in the shared counter.
    const TweenId otherId = Tween::moveX(other, 1.0f, 5.0f).setOnComplete([&] { completed += 10; }).id();
    Advance(0.5f);

    // Cancelling by object stops both of its tweens where they are, halfway at x = 0.5 and scale
    // 2, and fires no completion.
    Tween::cancel(object);
    EXPECT_FALSE(Tween::isTweening(object));
    Advance(1.0f);
    EXPECT_NEAR(pos().x, 0.5f, kEps);
    EXPECT_NEAR(object->transform().localScale.x, 2.0f, kEps);
    EXPECT_EQ(completed, 0);

    Tween::moveX(other, 5.0f, 1.0f); // a second tween on the same object is not touched by cancel(id)
    // The second argument asks for the completion handler to run even though the tween stops
    // early. The id no longer resolves to a descriptor afterwards.
    Tween::cancel(otherId, true);
    EXPECT_EQ(completed, 10);
    EXPECT_TRUE(Tween::isTweening(other));
    EXPECT_EQ(Tween::descr(otherId), nullptr);
}

TEST_F(TweenTest, DestroyedObjectIsDroppedAndInactiveObjectWaits) {
    GameObject* doomed = engine.CreateObject("Doomed");
    bool called = false;
    Tween::moveX(doomed, 1.0f, 1.0f).setOnComplete([&] { called = true; }).setOnUpdate([&](float) {
        // Fails if an update reaches the handler after its object has been destroyed.
        ASSERT_FALSE(doomed->isDestroyed());
    });
    Tween::moveX(object, 1.0f, 1.0f);
    Advance(0.2f);
    engine.Destroy(doomed);
    object->SetActive(false);
    Advance(2.0f);
    EXPECT_FALSE(called);
    EXPECT_NEAR(pos().x, 0.2f, kEps) << "an inactive object's tween keeps its place";
    // Only the waiting tween is still counted; the destroyed object's tween was dropped without
    // completing.
    EXPECT_EQ(tweens.runningCount(), 1u);

    object->SetActive(true);
    // The tween resumes with 0.2 s already used, so another 0.8 s finishes it. Time spent inactive
    // does not count.
    Advance(0.8f);
    EXPECT_EQ(pos().x, 1.0f);
}

TEST_F(TweenTest, HandlersMayStartAndCancelTweens) {
    GameObject* victim = engine.CreateObject("Victim");
    std::vector<float> seen;
    // This handler removes one tween and adds another while the module is still going through its
    // tweens, so that walk has to cope with changes made midway.
    Tween::moveX(object, 1.0f, 0.5f).setOnComplete([&] {
        Tween::cancel(victim);
        Tween::moveX(object, 3.0f, 0.5f); // chained move, starts next frame
    });
    // Created after the first, so it comes later in the same walk as the completion above.
    Tween::value(victim, 0.0f, 1.0f, 2.0f).setOnUpdate([&](float v) { seen.push_back(v); });

    Advance(0.5f);
    EXPECT_EQ(pos().x, 1.0f);
    // Taken after the cancelling frame, so a growing list could only come from the cancelled
    // tween.
    const size_t before = seen.size();
    Advance(0.25f);
    EXPECT_EQ(seen.size(), before) << "the cancelled tween never ran again";
    EXPECT_NEAR(pos().x, 2.0f, kEps);
    Advance(0.25f);
    EXPECT_EQ(pos().x, 3.0f);
}

TEST_F(TweenTest, PathPassesThroughEveryPointAndFacesAlongIt) {
    const std::vector<glm::vec3> points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 20}};
    bool done = false;
    Tween::movePath(object, points, 2.0f).setOrientToPath().setOnComplete([&] { done = true; });
    // Starts at the largest float so that the first measured distance replaces it.
    std::vector<float> closest(points.size(), std::numeric_limits<float>::max());
    // The cap of 400 frames of 5 ms equals the 2 s duration, so a tween that fails to complete
    // ends the loop and is caught by the assertion on `done`.
    for (int i = 0; i < 400 && !done; ++i) {
        engine.Frame(0.005f);
        for (size_t p = 0; p < points.size(); ++p) {
            closest[p] = std::min(closest[p], glm::length(pos() - points[p]));
        }
        if (i == 10) {
            // On the first leg, heading +x.
            EXPECT_GT(object->transform().forward().x, 0.9f);
        }
    }
    ASSERT_TRUE(done);
    for (size_t p = 0; p < points.size(); ++p) {
        // 2 s over a path of about 34 units: one 5 ms frame covers under 0.1 units.
        EXPECT_LT(closest[p], 0.1f) << "point " << p;
    }
    EXPECT_EQ(pos(), points.back());
    const glm::vec3 lastLeg = glm::normalize(points[3] - points[2]);
    // The threshold is loose because a curved path need not arrive exactly along the straight line
    // between its last two points.
    EXPECT_GT(glm::dot(object->transform().forward(), lastLeg), 0.8f);
}

TEST_F(TweenTest, SplineUsesEndPointsAsGuidesAndMovesAtEvenSpeed) {
    const std::vector<glm::vec3> points = {{-5, 0, 0}, {0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {13, 0, 0}};
    Tween::moveSpline(object, points, 1.0f);
    // A zero-length frame applies the starting position without using up any time. The object must
    // stand on the second point, since the first only shapes the curve.
    engine.Frame(0.0f);
    EXPECT_NEAR(glm::length(pos() - points[1]), 0.0f, kEps);
    Advance(0.5f);
    EXPECT_NEAR(pos().x, 4.0f, 0.05f) << "arc-length parametrised: half the time, half the way";
    // The run ends on the fourth point at x = 8, not on the last one at 13, which is also only a
    // guide.
    Advance(0.5f);
    EXPECT_NEAR(glm::length(pos() - points[3]), 0.0f, kEps);
}

TEST_F(TweenTest, ScaleAddAndRotationsTakeTheShortWay) {
    object->transform().localScale = {2.0f, 1.0f, 1.0f};
    // The vector is an offset from the current scale: 2 - 0.5 gives 1.5, passing 1.75 halfway.
    Tween::scaleAdd(object, {-0.5f, 0.5f, 0.0f}, 1.0f);
    object->transform().SetLocalEulerAngles({0.0f, 0.0f, 350.0f});
    Tween::rotateZ(object, 10.0f, 1.0f).setLocal();
    GameObject* spinner = engine.CreateObject("Spinner");
    // Here the angle is swept in full. Choosing the shortest way, as `rotateZ` does, would turn
    // 360 degrees into no motion.
    Tween::rotateAround(spinner, {0, 1, 0}, 360.0f, 1.0f);

    Advance(0.5f);
    EXPECT_NEAR(object->transform().localScale.x, 1.75f, kEps);
    const float z = object->transform().localEulerAngles().z;
    EXPECT_TRUE(z < 0.01f || z > 359.99f) << "350 to 10 passes through 0, not 180: " << z;
    EXPECT_NEAR(spinner->transform().forward().z, -1.0f, kEps) << "half of a full turn faces back";

    Advance(0.5f);
    EXPECT_EQ(object->transform().localScale, glm::vec3(1.5f, 1.5f, 1.0f));
    EXPECT_NEAR(object->transform().localEulerAngles().z, 10.0f, 1e-3f);
    EXPECT_NEAR(spinner->transform().forward().z, 1.0f, kEps);
}

TEST_F(TweenTest, ColourAlphaAndRectTargets) {
    auto* image = object->AddComponent<FakeImage>();
    auto* rect = object->AddComponent<FakeRect>();
    Tween::color(object, {0.0f, 0.5f, 1.0f, 1.0f}, 1.0f);
    Tween::moveRectY(object, 100.0f, 1.0f);
    Advance(0.5f);
    EXPECT_NEAR(image->colour.r, 0.5f, kEps);
    // Halfway between 0.25 and 1 is 0.625, while red falls from 1 to 0.5 over the same time.
    EXPECT_NEAR(image->colour.b, 0.625f, kEps);
    EXPECT_EQ(rect->position, glm::vec2(0.0f, 50.0f));
    Advance(0.5f);
    EXPECT_EQ(image->colour, glm::vec4(0.0f, 0.5f, 1.0f, 1.0f));

    // The argument is where the fade starts, and the alpha the image has now, 1, becomes the
    // target; the middle is therefore 0.6.
    Tween::alphaFrom(object, 0.2f, 1.0f);
    EXPECT_EQ(image->colour.a, 0.2f) << "fade-from sets its start at once";
    Advance(0.5f);
    EXPECT_NEAR(image->colour.a, 0.6f, kEps);
    EXPECT_EQ(glm::vec3(image->colour), glm::vec3(0.0f, 0.5f, 1.0f)) << "alpha keeps the colour";
    Advance(0.5f);
    EXPECT_EQ(image->colour.a, 1.0f);
}

TEST_F(TweenTest, ValueTweensAndDelayedCalls) {
    std::vector<float> values;
    glm::vec3 last{0.0f};
    // A value tween needs no object; with null it just reports to its handler. Two frames of 0.1 s
    // give 15 and then exactly 20.
    Tween::value(nullptr, 10.0f, 20.0f, 0.2f).setOnUpdate([&](float v) { values.push_back(v); });
    Tween::value(object, glm::vec3(0.0f), glm::vec3(2.0f, 4.0f, 6.0f), 0.2f).setOnUpdate([&](glm::vec3 v) {
        last = v;
    });
    int once = 0;
    int repeated = 0;
    Tween::delayedCall(object, 0.3f, [&] { ++once; });
    // The repeat count is the total number of calls, due at 0.1, 0.2 and 0.3 s. Two have run after
    // 0.2 s, and the long frame delivers the last.
    Tween::delayedCall(0.1f, [&] { ++repeated; }).setRepeat(3);

    engine.Frame(0.1f);
    engine.Frame(0.1f);
    EXPECT_EQ(values, (std::vector<float>{15.0f, 20.0f}));
    EXPECT_EQ(last, glm::vec3(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(once, 0);
    EXPECT_EQ(repeated, 2);
    engine.Frame(0.5f); // one long frame still delivers every due pass, and no more
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);
    EXPECT_EQ(tweens.runningCount(), 0u);
}

TEST_F(TweenTest, ZeroTimeLandsAtOnceAndPauseHolds) {
    // A zero duration must land on the next frame without dividing by its length, and ignoring the
    // time scale lets that happen while the clock is stopped.
    Tween::scaleX(object, 0.9f, 0.0f).setIgnoreTimeScale();
    engine.clock().timeScale = 0.0f;
    engine.Frame(0.016f);
    EXPECT_EQ(object->transform().localScale.x, 0.9f);
    engine.clock().timeScale = 1.0f;

    Tween::moveY(object, 1.0f, 1.0f);
    Advance(0.5f);
    // Paused time is not counted: after the 1 s hold, the remaining 0.5 s still has to run before
    // y reaches 1.
    Tween::pause(object);
    Advance(1.0f);
    EXPECT_NEAR(pos().y, 0.5f, kEps);
    Tween::resume(object);
    Advance(0.5f);
    EXPECT_EQ(pos().y, 1.0f);
}

TEST(TweenWithoutModuleTest, RequestsAreIgnoredSafely) {
    Engine engine;
    GameObject* object = engine.CreateObject("Lonely");
    bool called = false;
    // With no module the call still returns a usable descriptor, so chained options need no check
    // at the call site. Its id is 0, and even `setFrom`, which normally writes at once, leaves the
    // object at x = 0.
    TweenDescr& d =
        Tween::moveX(object, 5.0f, 1.0f).setDelay(1.0f).setFrom(3.0f).setOnComplete([&] { called = true; });
    EXPECT_EQ(d.id(), 0u);
    engine.Frame(2.0f);
    EXPECT_EQ(object->transform().position().x, 0.0f);
    EXPECT_FALSE(called);
    EXPECT_FALSE(Tween::isTweening(object));
    Tween::cancelAll();
}

} // namespace
