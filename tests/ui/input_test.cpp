#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_state.h"
#include "engine/input/scripted_input.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    InputTest() : input(engine.AddModule<Input>()) {}
    void Frame() { engine.Frame(0.1f); }
    Engine engine;
    Input& input;
};

} // namespace

TEST_F(InputTest, TouchPhasesAcrossFrames) {
    input.QueueTouch(1, TouchPhase::Began, {100, 100});
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);

    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);

    // Two moves in one frame merge into one, with the whole movement as delta.
    input.QueueTouch(1, TouchPhase::Moved, {110, 100});
    input.QueueTouch(1, TouchPhase::Moved, {130, 90});
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(130, 90));
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(30, -10));

    input.QueueTouch(1, TouchPhase::Ended, {130, 90});
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.touchCount(), 0);

    // A move for a finger that is not down changes nothing.
    input.QueueTouch(7, TouchPhase::Moved, {1, 1});
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, ATapBetweenTwoFramesIsSeenAsPressThenRelease) {
    input.QueuePointer(50, 60, true);
    input.QueuePointer(50, 60, false);
    input.QueueTouch(2, TouchPhase::Began, {300, 300}); // another finger is not held up by the pointer
    Frame();
    EXPECT_TRUE(input.GetPointerDown());
    EXPECT_TRUE(input.GetPointer());
    EXPECT_FALSE(input.GetPointerUp());
    EXPECT_EQ(input.touchCount(), 2);
    ASSERT_NE(input.FindTouch(Input::kPointerFinger), nullptr);
    EXPECT_EQ(input.FindTouch(Input::kPointerFinger)->position, glm::vec2(50, 60));

    Frame();
    EXPECT_FALSE(input.GetPointerDown());
    EXPECT_FALSE(input.GetPointer());
    EXPECT_TRUE(input.GetPointerUp());

    Frame();
    EXPECT_FALSE(input.GetPointerUp());
    EXPECT_EQ(input.FindTouch(Input::kPointerFinger), nullptr);

    // Moving with the button up moves the pointer without touching.
    input.QueuePointer(400, 200, false);
    Frame();
    EXPECT_EQ(input.pointerPosition(), glm::vec2(400, 200));
    EXPECT_EQ(input.FindTouch(Input::kPointerFinger), nullptr);
}

TEST_F(InputTest, KeysDownHeldUpAndBackKey) {
    input.QueueKey("W", true); // names are case-insensitive, stored lower case
    input.QueueKey("space", true);
    input.QueueKey("space", false);
    Frame();
    EXPECT_TRUE(input.GetKeyDown("w"));
    EXPECT_TRUE(input.GetKey("w"));
    EXPECT_TRUE(input.GetKeyDown("space"));
    EXPECT_FALSE(input.GetKeyUp("space"));
    EXPECT_FALSE(input.GetBackKeyDown());

    input.QueueKey("w", true); // a key repeat is not a new press
    Frame();
    EXPECT_FALSE(input.GetKeyDown("w"));
    EXPECT_TRUE(input.GetKey("w"));
    EXPECT_TRUE(input.GetKeyUp("space"));
    EXPECT_FALSE(input.GetKey("space"));

    input.QueueKey("w", false);
    input.QueueKey("escape", true);
    Frame();
    EXPECT_TRUE(input.GetKeyUp("w"));
    EXPECT_TRUE(input.GetBackKeyDown());

    Frame();
    EXPECT_FALSE(input.GetBackKeyDown()); // escape still held: back fires once

    input.QueueBack();
    input.QueueBack();
    Frame();
    EXPECT_TRUE(input.GetBackKeyDown());
    Frame();
    EXPECT_TRUE(input.GetBackKeyDown()); // the second press shows in the next frame
    Frame();
    EXPECT_FALSE(input.GetBackKeyDown());
}

TEST_F(InputTest, FacadeReadsTheRunningEngine) {
    input.QueueBack();
    input.QueueKey("h", true);
    Frame();
    EXPECT_TRUE(InputState::GetBackKeyDown());
    EXPECT_TRUE(InputState::GetKeyDown("h"));
    EXPECT_EQ(&InputState::Get(), &input);
}

TEST(InputStateWithoutModule, ReadsAsNothingPressed) {
    Engine engine;
    EXPECT_FALSE(InputState::GetBackKeyDown());
    EXPECT_EQ(InputState::touchCount(), 0);
}

TEST_F(InputTest, ScriptedInputQueuesInTheFrameItsTimeComes) {
    auto& script = input.AddSource<ScriptedInput>();
    script.Key(0.0, "w", true);
    script.Back(0.25);
    script.KeyTap(0.3, "h");
    script.Pointer(0.5, {10, 10}, true);
    int calledAtFrame = -1;
    script.Call(0.2, [&](Input&) { calledAtFrame = static_cast<int>(engine.clock().frameCount); });
    EXPECT_EQ(script.pending(), 5u);

    // Frames end at 0.1, 0.2, 0.3, ... of unscaled time.
    struct Seen {
        bool w, back, hDown, hUp, pointer;
    };
    std::vector<Seen> seen;
    engine.clock().timeScale = 0.0f; // scripts run on unscaled time: a frozen game still gets input
    for (int i = 0; i < 6; ++i) {
        Frame();
        seen.push_back({input.GetKeyDown("w"), input.GetBackKeyDown(), input.GetKeyDown("h"),
                        input.GetKeyUp("h"), input.GetPointerDown()});
    }
    EXPECT_TRUE(seen[0].w);
    EXPECT_FALSE(seen[1].w);
    EXPECT_EQ(calledAtFrame, 2);
    EXPECT_FALSE(seen[1].back);
    EXPECT_TRUE(seen[2].back); // 0.25 is due at the frame ending 0.3
    EXPECT_TRUE(seen[2].hDown);
    EXPECT_FALSE(seen[2].hUp);
    EXPECT_TRUE(seen[3].hUp);
    EXPECT_FALSE(seen[3].pointer);
    EXPECT_TRUE(seen[4].pointer);
    EXPECT_TRUE(script.finished());
}
