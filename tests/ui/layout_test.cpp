/*
 * Checks how a RectTransform's anchors, pivot, offset and size become a rectangle in the 1280x720
 * reference space. A table-driven test places one element straight under a canvas for each row,
 * and a second test covers nesting, scale and objects without a rect transform. Rects are read
 * straight after the fields are set, with no frame run in between, so the results must not depend
 * on an engine update.
 */
#include <glm/glm.hpp>

#include "ui_fixture.h"

using namespace engine;

namespace {

// Inputs have y up and the result has y down, so a positive y offset lowers the expected y. In
// "offset up and right" the pivot lands at (640 + 100, 360 - 60) = (740, 300), and half of 100x50
// back from there gives (690, 275).
struct AnchorCase {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected; // reference space, y down
};

// Parent: the whole 1280x720 screen. Anchors are fractions from the lower-left corner, y up.
const AnchorCase kCases[] = {
    {"centred point anchor",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 50},
     {590, 335, 100, 50}},
    {"offset up and right",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {100, 60},
     {100, 50},
     {690, 275, 100, 50}},
    {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 100}, {10, 600, 200, 100}},
    {"lower-right, pivot right", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 100}, {1170, 610, 100, 100}},
    {"upper-left, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {30, -40}, {64, 32}, {30, 40, 64, 32}},
    {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
    {"stretch inset 20", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1240, 680}},
    {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {0, 640, 1280, 80}},
    {"right half", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {640, 0, 640, 720}},
    {"pivot moves the box, not the anchor",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 1},
     {0, 0},
     {100, 50},
     {640, 360, 100, 50}},
};

// WithParamInterface adds only the parameter, since the test base already comes through UiTest.
class AnchorTable : public UiTest, public ::testing::WithParamInterface<AnchorCase> {};

} // namespace

TEST_P(AnchorTable, RectInReferenceSpace) {
    const AnchorCase& c = GetParam();
    Canvas* canvas = MakeCanvas("Canvas");
    auto* rt = engine.CreateObject("E", &canvas->transform())->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.position;
    rt->sizeDelta = c.size;
    const Rect r = rt->WorldRect();
    // Streaming the row's label tells which case failed.
    EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.what;
    EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.what;
    EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.what;
    EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Layout, AnchorTable, ::testing::ValuesIn(kCases));

TEST_F(UiTest, NestedRectsFollowTheirParentAndItsScale) {
    Canvas* canvas = MakeCanvas("Canvas");
    // The canvas root fills the reference space whatever its own rect says.
    auto* rootRect = canvas->gameObject().AddComponent<RectTransform>();
    rootRect->sizeDelta = {10, 10};
    EXPECT_EQ(rootRect->WorldRect(), (Rect{0, 0, 1280, 720}));

    GameObject* panel = MakeRect("Panel", canvas->transform(), {100, 100, 400, 200});
    auto* child = engine.CreateObject("Child", &panel->transform())->AddComponent<RectTransform>();
    child->anchorMin = {0, 0};
    child->anchorMax = {1, 0.5f}; // the lower half of the panel
    // Added to the anchored span: 400 - 20 = 380 wide, inset 10 on each side.
    child->sizeDelta = {-20, 0};
    EXPECT_EQ(child->WorldRect(), (Rect{110, 200, 380, 100}));

    // Scaling the panel (pivot top-left) halves it and its children towards that corner.
    panel->transform().localScale = glm::vec3(0.5f);
    EXPECT_EQ(panel->GetComponent<RectTransform>()->WorldRect(), (Rect{100, 100, 200, 100}));
    // The child's offset from the panel's corner halves too: (10, 100) becomes (5, 50), hence
    // (105, 150).
    EXPECT_EQ(child->WorldRect(), (Rect{105, 150, 190, 50}));

    // An object without a rect transform takes its parent's rect.
    GameObject* bare = engine.CreateObject("Bare", &panel->transform());
    EXPECT_EQ(UiRectOf(*bare), (Rect{100, 100, 200, 100}));
}
