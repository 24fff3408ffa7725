#include <string>
#include <vector>

#include "engine/input/scripted_input.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helpers.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

/// Records every callback of a button as "down", "up" and "click:<command>".
struct ButtonLog {
    std::vector<std::string> events;
    void Attach(Button* b) {
        b->onPointerDown.push_back([this] { events.push_back("down"); });
        b->onPointerUp.push_back([this] { events.push_back("up"); });
        b->onClick.push_back([this](const std::string& c) { events.push_back("click:" + c); });
    }
};

} // namespace

TEST_F(UiTest, QueuedPointerClickDeliversTheCommandOnce) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* play = MakeButton("Play", canvas->transform(), {100, 100, 200, 80}, "PlayBtn");
    // A label on the button takes the touch for the button.
    auto* label = engine.CreateObject("Label", &play->transform())->AddComponent<Text>();
    label->text = "Play";
    ButtonLog log;
    log.Attach(play);

    input.QueuePointer(150, 130, true);
    Frames();
    EXPECT_EQ(log.events, (std::vector<std::string>{"down"}));
    EXPECT_TRUE(play->isPressed());

    input.QueuePointer(160, 140, true);
    input.QueuePointer(160, 140, false);
    Frames(3);
    EXPECT_EQ(log.events, (std::vector<std::string>{"down", "up", "click:PlayBtn"}));
    EXPECT_FALSE(play->isPressed());

    // Pressed on the button, released elsewhere: no click.
    log.events.clear();
    input.QueuePointer(150, 130, true);
    input.QueuePointer(900, 500, true);
    input.QueuePointer(900, 500, false);
    Frames(3);
    EXPECT_EQ(log.events, (std::vector<std::string>{"down", "up"}));

    // Pressed elsewhere, released on the button: nothing at all.
    log.events.clear();
    input.QueuePointer(900, 500, true);
    input.QueuePointer(150, 130, true);
    input.QueuePointer(150, 130, false);
    Frames(3);
    EXPECT_TRUE(log.events.empty());

    // Not interactable: the touch stops there but does nothing.
    play->interactable = false;
    EXPECT_EQ(ui.UiElementAt({150, 130}), play);
    EXPECT_TRUE(ClickByName(engine, "Play"));
    Frames(2);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(UiTest, TopMostCanvasTakesTheTouch) {
    Canvas* game = MakeCanvas("GameCanvas", 0);
    Button* brake = MakeButton("Brake", game->transform(), {100, 500, 120, 120}, "Break");
    Canvas* popup = MakeCanvas("PopupCanvas", 5);
    Button* ok = MakeButton("Ok", popup->transform(), {0, 0, 1280, 720}, "Ok");
    // Created later but sorted lower: stays underneath.
    Canvas* under = MakeCanvas("Under", -1);
    Button* hidden = MakeButton("Hidden", under->transform(), {100, 500, 120, 120}, "Hidden");
    ButtonLog brakeLog, okLog, hiddenLog;
    brakeLog.Attach(brake);
    okLog.Attach(ok);
    hiddenLog.Attach(hidden);

    EXPECT_EQ(ui.UiElementAt({160, 560}), ok);
    EXPECT_FALSE(ClickByName(engine, "Brake")); // covered: nothing is queued
    input.QueuePointer(160, 560, true);
    input.QueuePointer(160, 560, false);
    Frames(2);
    EXPECT_TRUE(brakeLog.events.empty());
    EXPECT_TRUE(hiddenLog.events.empty());
    EXPECT_EQ(okLog.events, (std::vector<std::string>{"down", "up", "click:Ok"}));

    // Hiding the popup by its canvas uncovers the game canvas.
    popup->SetEnabled(false);
    EXPECT_EQ(ui.UiElementAt({160, 560}), brake);
    EXPECT_TRUE(ClickByName(engine, "Brake"));
    Frames(2);
    EXPECT_EQ(brakeLog.events, (std::vector<std::string>{"down", "up", "click:Break"}));

    // Equal orders: the canvas created later is on top.
    Canvas* same = MakeCanvas("Same", 0);
    Button* cover = MakeButton("Cover", same->transform(), {100, 500, 120, 120}, "Cover");
    EXPECT_EQ(ui.UiElementAt({160, 560}), cover);
}

TEST_F(UiTest, DisabledCanvasOrInactiveObjectGetsNothing) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton("Go", canvas->transform(), {0, 0, 200, 200}, "Go");
    Canvas* nested = MakeCanvas("Nested", 0, &canvas->transform());
    Button* inner = MakeButton("Inner", nested->transform(), {600, 0, 200, 200}, "Inner");
    ButtonLog log, innerLog;
    log.Attach(button);
    innerLog.Attach(inner);

    auto tap = [&](glm::vec2 p) {
        input.QueuePointer(p, true);
        input.QueuePointer(p, false);
        Frames(2);
    };

    canvas->SetEnabled(false);
    tap({100, 100});
    tap({700, 100});
    EXPECT_EQ(ui.UiElementAt({100, 100}), nullptr);
    EXPECT_TRUE(ui.CollectDrawList().empty());

    canvas->SetEnabled(true);
    nested->SetEnabled(false); // hides only its own subtree
    tap({700, 100});
    EXPECT_TRUE(innerLog.events.empty());
    tap({100, 100});
    EXPECT_EQ(log.events, (std::vector<std::string>{"down", "up", "click:Go"}));

    log.events.clear();
    button->gameObject().SetActive(false);
    tap({100, 100});
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(ClickByName(engine, "Go")); // an inactive object is not found
    EXPECT_FALSE(ClickByName(engine, "NoSuchButton"));
}

TEST_F(UiTest, SliderFollowsTheFingerAndClamps) {
    Canvas* canvas = MakeCanvas("Canvas");
    Slider* throttle = MakeSlider("Accelerometer", canvas->transform(), {100, 300, 400, 40});
    Slider* vertical = MakeSlider("Direction", canvas->transform(), {800, 100, 40, 200});
    vertical->direction = SliderDirection::BottomToTop;
    vertical->minValue = -1.0f;
    vertical->maxValue = 1.0f;
    std::vector<float> heard;
    throttle->onValueChanged.push_back([&](float v) { heard.push_back(v); });

    struct Step {
        glm::vec2 at;
        bool down;
        float expected;
    };
    // Left to right: x 100..500 maps 0..1; beyond the ends it clamps.
    const Step horizontal[] = {
        {{200, 320}, true, 0.25f}, {{400, 330}, true, 0.75f}, {{50, 320}, true, 0.0f},
        {{900, 10}, true, 1.0f},   {{300, 320}, false, 1.0f}, // lifting the finger does not move the value
    };
    for (const Step& s : horizontal) {
        input.QueuePointer(s.at, s.down);
        Frames();
        EXPECT_FLOAT_EQ(throttle->value(), s.expected) << s.at.x;
    }
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f, 0.0f, 1.0f}));

    // Bottom to top: y 300 (bottom) .. 100 (top) maps -1..1.
    const Step upward[] = {
        {{820, 300}, true, -1.0f}, {{820, 200}, true, 0.0f},  {{820, 150}, true, 0.5f},
        {{820, 0}, true, 1.0f},    {{820, 400}, false, 1.0f},
    };
    for (const Step& s : upward) {
        input.QueuePointer(s.at, s.down);
        Frames();
        EXPECT_FLOAT_EQ(vertical->value(), s.expected) << s.at.y;
    }

    // Whole numbers round; setting without notifying stays quiet; values clamp on every path.
    throttle->wholeNumbers = true;
    throttle->maxValue = 10.0f;
    heard.clear();
    ASSERT_TRUE(SetSliderByName(engine, "Accelerometer", 6.4f));
    Frames(2);
    EXPECT_FLOAT_EQ(throttle->value(), 6.0f);
    throttle->SetValueWithoutNotify(42.0f);
    EXPECT_FLOAT_EQ(throttle->value(), 10.0f);
    EXPECT_EQ(heard, (std::vector<float>{6.0f}));
    throttle->SetValue(-3.0f);
    EXPECT_FLOAT_EQ(throttle->value(), 0.0f);

    throttle->interactable = false;
    ASSERT_TRUE(SetSliderByName(engine, "Accelerometer", 8.0f));
    Frames(2);
    EXPECT_FLOAT_EQ(throttle->value(), 0.0f);
}

TEST_F(UiTest, HoldButtonReportsPressAndRelease) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* brake = MakeButton("Brake", canvas->transform(), {1100, 500, 150, 150}, "Break");
    ButtonLog log;
    log.Attach(brake);

    ASSERT_TRUE(PressByName(engine, "Brake"));
    EXPECT_FALSE(PressByName(engine, "Brake")); // the pointer is already down
    Frames(10);
    EXPECT_EQ(log.events, (std::vector<std::string>{"down"}));
    EXPECT_TRUE(brake->isPressed());
    EXPECT_EQ(ui.FingerHolding(*brake), Input::kPointerFinger);

    ASSERT_TRUE(ReleaseByName(engine, "Brake"));
    Frames();
    EXPECT_EQ(log.events, (std::vector<std::string>{"down", "up", "click:Break"}));
    EXPECT_FALSE(brake->isPressed());
    EXPECT_FALSE(ReleaseByName(engine, "Brake")); // nothing holds it now

    // Hidden while held: the release still reaches it, without a click.
    log.events.clear();
    ASSERT_TRUE(PressByName(engine, "Brake", 3));
    Frames();
    canvas->SetEnabled(false);
    ASSERT_TRUE(ReleaseByName(engine, "Brake"));
    Frames();
    EXPECT_EQ(log.events, (std::vector<std::string>{"down", "up"}));
}

TEST_F(UiTest, TwoFingersWorkTwoControlsAtOnce) {
    Canvas* canvas = MakeCanvas("Canvas");
    Slider* throttle = MakeSlider("Accelerometer", canvas->transform(), {50, 200, 60, 400});
    throttle->direction = SliderDirection::BottomToTop;
    Button* brake = MakeButton("Brake", canvas->transform(), {1100, 500, 150, 150}, "Break");
    ButtonLog log;
    log.Attach(brake);

    input.QueueTouch(1, TouchPhase::Began, {80, 500});   // throttle thumb at 25 %
    input.QueueTouch(2, TouchPhase::Began, {1175, 575}); // brake thumb
    Frames();
    EXPECT_FLOAT_EQ(throttle->value(), 0.25f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"down"}));

    // The brake finger slides around on its button: the throttle does not hear of it.
    input.QueueTouch(2, TouchPhase::Moved, {1120, 520});
    input.QueueTouch(1, TouchPhase::Moved, {80, 300}); // throttle to 75 %
    Frames();
    EXPECT_FLOAT_EQ(throttle->value(), 0.75f);
    EXPECT_TRUE(brake->isPressed());

    // The throttle finger wanders over the brake: still the throttle's (it captured the finger).
    input.QueueTouch(1, TouchPhase::Moved, {1175, 640});
    input.QueueTouch(2, TouchPhase::Ended, {1120, 520});
    Frames();
    EXPECT_FLOAT_EQ(throttle->value(), 0.0f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"down", "up", "click:Break"}));

    input.QueueTouch(1, TouchPhase::Ended, {1175, 640});
    Frames();
    EXPECT_EQ(log.events.size(), 3u); // lifting the throttle finger over the brake clicks nothing
    EXPECT_EQ(ui.FingerHolding(*throttle), std::nullopt);
}

TEST_F(UiTest, ScriptedClicksTakeThePlayersPath) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* horn = MakeButton("Horn", canvas->transform(), {500, 600, 100, 100}, "Horn");
    ButtonLog log;
    log.Attach(horn);
    auto& script = input.AddSource<ScriptedInput>();
    script.Call(0.05, [&](Input&) { EXPECT_TRUE(ClickByName(engine, "Horn")); });
    script.Tap(0.1, {550, 650});

    Frames(2); // t = 2/60: nothing due yet
    EXPECT_TRUE(log.events.empty());
    Frames(); // t = 3/60 = 0.05: the click goes down in this frame and up in the next
    EXPECT_EQ(log.events, (std::vector<std::string>{"down"}));
    Frames();
    EXPECT_EQ(log.events, (std::vector<std::string>{"down", "up", "click:Horn"}));
    Frames(2); // t = 0.1: the tap
    EXPECT_EQ(log.events.size(), 4u);
    Frames();
    EXPECT_EQ(log.events.size(), 6u);
}

TEST_F(UiTest, ScrollViewDragsClampsAndClips) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* viewport = MakeRect("Levels", canvas->transform(), {100, 100, 400, 300});
    auto* scroll = viewport->AddComponent<ScrollView>();
    GameObject* content = engine.CreateObject("Content", &viewport->transform());
    auto* contentRect = content->AddComponent<RectTransform>();
    contentRect->anchorMin = {0, 1};
    contentRect->anchorMax = {1, 1};
    contentRect->pivot = {0.5f, 1};
    contentRect->sizeDelta = {0, 900}; // three screens of buttons, top-aligned
    scroll->content = contentRect;
    std::vector<Button*> levels;
    for (int i = 0; i < 9; ++i) {
        levels.push_back(MakeButton("Level" + std::to_string(i), content->transform(),
                                    {0, 100.0f * static_cast<float>(i), 400, 100}, std::to_string(i)));
    }
    ButtonLog log;
    log.Attach(levels[1]);

    // Level 5 sits below the viewport: clipped away, so the touch misses it.
    EXPECT_EQ(levels[5]->gameObject().GetComponent<RectTransform>()->WorldRect().y, 600.0f);
    EXPECT_EQ(ui.UiElementAt({300, 650}), nullptr);

    // A press on a level that turns into a drag scrolls instead of clicking.
    input.QueuePointer(300, 250, true);
    Frames();
    input.QueuePointer(300, 150, true); // drag up by 100
    Frames();
    input.QueuePointer(300, 150, false);
    Frames(2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"down", "up"}));
    EXPECT_FLOAT_EQ(contentRect->WorldRect().y, 0.0f);
    EXPECT_FLOAT_EQ(scroll->contentOffset().y, 100.0f);

    // Dragging far past the end stops with the content's bottom on the viewport's bottom.
    scroll->ScrollBy({0, -5000});
    EXPECT_FLOAT_EQ(contentRect->WorldRect().y, 400.0f - 900.0f);
    scroll->ScrollBy({0, 5000});
    EXPECT_FLOAT_EQ(contentRect->WorldRect().y, 100.0f);

    // A short wobble stays a click.
    log.events.clear();
    input.QueuePointer(300, 250, true);
    Frames();
    input.QueuePointer(304, 255, true);
    input.QueuePointer(304, 255, false);
    Frames(3);
    EXPECT_EQ(log.events, (std::vector<std::string>{"down", "up", "click:1"}));
}

TEST_F(UiTest, DrawListComesInDrawOrder) {
    Canvas* top = MakeCanvas("Top", 10);
    auto* topImage = MakeRect("TopImage", top->transform(), {0, 0, 10, 10})->AddComponent<Image>();
    Canvas* base = MakeCanvas("Base", 0);
    GameObject* bar = MakeRect("Bar", base->transform(), {0, 0, 300, 20});
    auto* barImage = bar->AddComponent<Image>();
    barImage->fillMethod = FillMethod::Horizontal;
    barImage->SetFillAmount(1.5f);
    barImage->color = {1, 0, 0, 1};
    auto* speed = MakeRect("Speed", base->transform(), {0, 50, 200, 40})->AddComponent<Text>();
    speed->text = "42";
    Slider* slider = MakeSlider("Throttle", base->transform(), {0, 100, 200, 40});
    slider->SetValue(0.5f);
    Button* button = MakeButton("Pause", base->transform(), {0, 200, 80, 80}, "Pause");
    auto* hiddenImage = MakeRect("Off", base->transform(), {0, 0, 5, 5})->AddComponent<Image>();
    hiddenImage->SetEnabled(false);

    ASSERT_TRUE(PressByName(engine, "Pause"));
    Frames();
    const std::vector<UiDrawItem> items = ui.CollectDrawList();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].source, barImage);
    EXPECT_EQ(items[0].fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(items[0].fillAmount, 1.0f);
    EXPECT_EQ(items[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(items[0].rect, (Rect{0, 0, 300, 20}));
    EXPECT_EQ(items[1].kind, UiDrawKind::Text);
    EXPECT_EQ(items[1].text, "42");
    EXPECT_EQ(items[2].kind, UiDrawKind::Slider);
    EXPECT_FLOAT_EQ(items[2].sliderValue, 0.5f);
    EXPECT_EQ(items[3].source, button->gameObject().GetComponent<Image>());
    EXPECT_TRUE(items[3].pressed);
    EXPECT_EQ(items[4].source, topImage); // the higher canvas comes last, over everything
    EXPECT_EQ(items[4].sortOrder, 10);
}
