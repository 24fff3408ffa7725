/*
 * Drives coroutines and timed invokes by hand-stepped frames to show when each resumes, what stops
 * it and which clock it follows. A test starts them on the fixture's host, moves time with Run,
 * and reads counters or logs that they write by reference, so those locals must still exist
 * whenever a routine or callback runs.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {

struct Host : Behaviour {};

class RoutineTest : public ::testing::Test {
protected:
    Engine engine;
    // Initialisers run in declaration order: object needs engine, and host needs object, so these
    // three must keep their places.
    GameObject* object = engine.CreateObject("host");
    Host* host = object->AddComponent<Host>();

    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) {
            engine.Frame(dt);
        }
    }
};

Routine Steps(std::vector<std::string>& log) {
    log.push_back("begin");
    co_await Wait(0.25);
    log.push_back("scaled");
    co_await WaitRealtime(0.25);
    log.push_back("realtime");
    co_await NextFrame();
    log.push_back("frame");
}

TEST_F(RoutineTest, WaitsResumeAtTheirTimes) {
    std::vector<std::string> log;
    host->StartRoutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"})) << "runs to its first wait at once";
    Run(2); // t = 0.2
    EXPECT_EQ(log.size(), 1u);
    Run(1); // t = 0.3
    EXPECT_EQ(log.back(), "scaled");
    // The realtime wait began at 0.3, so it is due at 0.55: still pending at 0.5 and over in the
    // frame that reaches 0.6.
    Run(2);
    EXPECT_EQ(log.back(), "scaled");
    Run(1); // 0.3 s after the scaled wait ended
    EXPECT_EQ(log.back(), "realtime");
    Run(1);
    EXPECT_EQ(log.back(), "frame");
}

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroButRealtimeWaitsDoNot) {
    int scaled = 0;
    int realtime = 0;
    // The counter is a parameter because the coroutine keeps its parameters while suspended;
    // captures would stay in the lambda object and die with it.
    auto scaledWait = [](int& n) -> Routine {
        co_await Wait(0.5);
        ++n;
    };
    auto realWait = [](int& n) -> Routine {
        co_await WaitRealtime(0.5);
        ++n;
    };
    host->StartRoutine(scaledWait(scaled));
    host->StartRoutine(realWait(realtime));
    engine.clock().timeScale = 0.0f;
    Run(10);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(realtime, 1);
    engine.clock().timeScale = 1.0f;
    Run(6);
    EXPECT_EQ(scaled, 1);
}

TEST_F(RoutineTest, SequencesAndInvokesDieWithDeactivationAndDestruction) {
    int ticks = 0;
    auto forever = [](int& n) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++n;
        }
    };
    host->StartRoutine(forever(ticks));
    int invoked = 0;
    host->Invoke(
        "later", [&] { ++invoked; }, 0.3f);
    Run(2);
    EXPECT_EQ(ticks, 2);
    // Off and on again, one frame before the invoke is due at 0.3 s: reactivation must not bring
    // back what deactivation cancelled.
    object->SetActive(false);
    object->SetActive(true);
    Run(5);
    EXPECT_EQ(ticks, 2) << "deactivation stops the sequence";
    EXPECT_EQ(invoked, 0) << "and the pending invoke";

    host->StartRoutine(forever(ticks));
    host->InvokeRepeating(
        "tick", [&] { ++invoked; }, 0.0f, 0.1f);
    Run(3);
    engine.Destroy(object);
    const int ticksAtDestroy = ticks;
    const int invokedAtDestroy = invoked;
    Run(3);
    EXPECT_EQ(ticks, ticksAtDestroy);
    EXPECT_EQ(invoked, invokedAtDestroy);
}

TEST_F(RoutineTest, RepeatingInvokeFasterThanTheFrameKeepsItsTotal) {
    int steps = 0;
    host->InvokeRepeating(
        "countdown", [&] { ++steps; }, 0.0f, 0.005f);
    // Each frame holds 3.33 periods (16.7 ms over 5 ms), so several calls must run per frame and
    // the remainder carry over; one call a frame would give 60, not 200.
    Run(60, 1.0f / 60.0f); // one second
    EXPECT_NEAR(steps, 200, 2);
    host->CancelInvoke("countdown");
    EXPECT_FALSE(host->IsInvoking("countdown"));
    Run(10);
    EXPECT_NEAR(steps, 200, 2);
}

TEST_F(RoutineTest, InvokeUsesScaledTimeAndAwaitingAChildWaitsForIt) {
    int invoked = 0;
    host->Invoke(
        "x", [&] { ++invoked; }, 0.2f);
    engine.clock().timeScale = 0.0f;
    Run(5);
    EXPECT_EQ(invoked, 0);
    engine.clock().timeScale = 1.0f;
    Run(3);
    EXPECT_EQ(invoked, 1);

    std::vector<int> order;
    auto child = [](std::vector<int>& o) -> Routine {
        o.push_back(1);
        co_await Wait(0.2);
        o.push_back(2);
    };
    auto parent = [&](std::vector<int>& o) -> Routine {
        // Starting the child and waiting for it are one step: the parent resumes only after the
        // child's last line, so 3 follows 2.
        co_await child(o);
        o.push_back(3);
    };
    host->StartRoutine(parent(order));
    Run(4);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

} // namespace

namespace {
Routine WaitsForFlag(const bool& flag, std::vector<std::string>& log) {
    log.push_back("begin");
    co_await Until([&flag] { return flag; });
    log.push_back("flag");
    co_await Until([] { return true; }); // already holds: goes straight on
    log.push_back("end");
}
} // namespace

TEST_F(RoutineTest, UntilWaitsForItsConditionAndGoesStraightOnWhenItAlreadyHolds) {
    bool flag = false;
    std::vector<std::string> log;
    host->StartRoutine(WaitsForFlag(flag, log));
    Run(3);
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    flag = true;
    // The condition is polled again as frames run, and the second Until holds already, so "flag"
    // and "end" both arrive in this one frame.
    Run(1);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "flag", "end"}));

    // A condition that holds from the start never suspends.
    log.clear();
    host->StartRoutine(WaitsForFlag(flag, log));
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "flag", "end"}));
}
