// Where the canvas puts things and what a pointer on it reaches.

#include <gtest/gtest.h>

#include <map>

#include "client/CanvasLayout.h"
#include "client/CanvasPointer.h"
#include "engine/input/HudControl.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace offroad {
namespace {

constexpr int kWidth = 800, kHeight = 400;

// Tests load children under one Canvas and work on the nodes laid out from them. The nodes are a
// snapshot taken inside load, so a scene change made later does not show in them.
class CanvasTest : public ::testing::Test {
  protected:
    // The text is spliced into a JSON array, so it must be one or more objects separated by
    // commas, with no comma at the end. At scale factor 0.5 the 800 by 400 screen is 1600 by 800
    // canvas units.
    void load(const std::string& children) {
        SceneLoader(rt, ".").loadText(
            R"({"objects": [{"name": "Canvas", "components": [{"type": "CanvasScaler",
                "scaleFactor": 0.5}], "children": [)" +
                children + "]}]}",
            "canvas.json");
        rt.frame(1.0f / 60);
        nodes = layoutCanvases(rt, kWidth, kHeight);
    }
    // Returns null when no node has the path, which is also what a test sees for an object the
    // layout left out.
    const CanvasNode* node(const std::string& path) const {
        for (const CanvasNode& n : nodes) {
            if (n.object && n.object->path() == path) return &n;
        }
        return nullptr;
    }
    // Counts the clicks of the button at `path` in `counts`.
    void countClicks(const std::string& path) {
        auto& button = rt.require(path).requireComponent<Button>();
        // A std::map does not move its elements when it grows, so the pointer the listener keeps
        // stays good as other paths are added. Indexing also creates the count at 0.
        int* count = &counts[path];
        button.onClick.addListener([count] { ++*count; });
    }

    Runtime rt;
    std::vector<CanvasNode> nodes;
    std::map<std::string, int> counts;
};

TEST_F(CanvasTest, RectTransformsPlaceByAnchorPivotAndCanvasScale) {
    load(R"(
      {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 0],
        "anchorMax": [1, 0], "anchoredPosition": [-100, 100], "sizeDelta": [80, 40]}]},
      {"name": "Band", "components": [{"type": "RectTransform", "anchorMin": [0, 1],
        "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [-20, 60]}]},
      {"name": "Moved", "position": [200, 0, 0], "scale": [2, 2, 1],
       "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}]}
    )");
    // Corner hangs from the bottom right, (800, 400): 100 units left and up is 50 pixels, giving
    // centre (750, 350) and a 40 by 20 box around it. Band stretches over the full width less 20
    // units, 800 - 10 = 790 pixels, and its pivot at the top makes its 30 pixels hang down from y
    // 0. Moved sits 100 pixels right of the centre, and its own scale of 2 cancels the canvas
    // scale, so 100 units stay 100 pixels.
    struct Row {
        const char* path;
        ScreenRect expected;  // screen pixels, y down
    };
    // A canvas unit is half a pixel.
    const Row rows[] = {
        {"Canvas/Corner", {{730, 340}, {770, 360}}},
        {"Canvas/Band", {{5, 0}, {795, 30}}},
        {"Canvas/Moved", {{450, 150}, {550, 250}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const CanvasNode* n = node(row.path);
        ASSERT_NE(n, nullptr);
        EXPECT_NEAR(n->rect.min.x, row.expected.min.x, 0.01f);
        EXPECT_NEAR(n->rect.min.y, row.expected.min.y, 0.01f);
        EXPECT_NEAR(n->rect.max.x, row.expected.max.x, 0.01f);
        EXPECT_NEAR(n->rect.max.y, row.expected.max.y, 0.01f);
    }
}

// An inactive object gets no node, and a zero scale removes the object together with its children,
// so Inside is missing as well as Shrunk. The Canvas has a node of its own, drawn first.
TEST_F(CanvasTest, HiddenObjectsAreLeftOutAndSiblingOrderIsDrawingOrder) {
    load(R"(
      {"name": "Back", "components": [{"type": "Image"}]},
      {"name": "Off", "active": false, "components": [{"type": "Image"}]},
      {"name": "Shrunk", "scale": [0, 0, 0], "children": [{"name": "Inside",
        "components": [{"type": "Button"}]}]},
      {"name": "Front", "components": [{"type": "Image"}]}
    )");
    std::vector<std::string> order;
    for (const CanvasNode& n : nodes)
        order.push_back(n.object->name());
    EXPECT_EQ(order, (std::vector<std::string>{"Canvas", "Back", "Front"}));
}

TEST_F(CanvasTest, ControlsWithoutLayoutStackInAColumnInSiblingOrder) {
    load(R"(
      {"name": "Panel", "children": [
        {"name": "First", "components": [{"type": "Button"}],
         "children": [{"name": "Label", "components": [{"type": "Text", "text": "Go"}]}]},
        {"name": "Second", "components": [{"type": "Button"}]}
      ]}
    )");
    const CanvasNode* first = node("Canvas/Panel/First");
    const CanvasNode* second = node("Canvas/Panel/Second");
    const CanvasNode* label = node("Canvas/Panel/First/Label");
    ASSERT_TRUE(first && second && label);
    // Screen y grows downwards, so the first sibling is the upper one.
    EXPECT_LT(first->rect.max.y, second->rect.min.y);
    EXPECT_FLOAT_EQ(first->rect.center().x, kWidth / 2.0f);
    // The two centres add up to the screen height only when the pair is balanced about the middle,
    // as 180 and 220 would be.
    EXPECT_FLOAT_EQ(first->rect.center().y + second->rect.center().y, kHeight);
    // A label fills its button.
    EXPECT_EQ(label->rect.min, first->rect.min);
    EXPECT_EQ(label->rect.max, first->rect.max);
}

// Neither sibling has a RectTransform, yet the position on High keeps both out of the automatic
// column: Knob stays at the exact centre of the screen instead of being moved to make room.
TEST_F(CanvasTest, SiblingsPlacedByHandStayWhereTheyArePut) {
    load(R"(
      {"name": "Lever", "children": [
        {"name": "Knob", "components": [{"type": "Image", "sprite": "Knob"}]},
        {"name": "High", "position": [0, 140, 0], "components": [{"type": "Button"},
          {"type": "Image", "sprite": "Slot"}]}
      ]}
    )");
    const CanvasNode* knob = node("Canvas/Lever/Knob");
    const CanvasNode* high = node("Canvas/Lever/High");
    ASSERT_TRUE(knob && high);
    EXPECT_EQ(knob->rect.center(), Vec2(400, 200));
    EXPECT_EQ(high->rect.center(), Vec2(400, 130));  // 140 units up at half a pixel each
}

// Offsets are from the screen centre (400, 200), halved and with y flipped. That puts Play at
// (200, 200), Covered and Sheet both at (600, 200), Gas at (400, 50), Brake at (400, 350) and
// Volume at (200, 50). Sheet comes after Covered, so it is drawn on top. The tests below press
// these points as plain numbers, so moving a control here means changing them too.
constexpr const char* kControls = R"(
  {"name": "Play", "components": [{"type": "RectTransform", "anchoredPosition": [-400, 0]},
    {"type": "Button"}]},
  {"name": "Covered", "components": [{"type": "RectTransform", "anchoredPosition": [400, 0]},
    {"type": "Button"}]},
  {"name": "Sheet", "components": [{"type": "RectTransform", "anchoredPosition": [400, 0]},
    {"type": "Image"}]},
  {"name": "Gas", "components": [{"type": "RectTransform", "anchoredPosition": [0, 300]},
    {"type": "HudControl"}]},
  {"name": "Brake", "components": [{"type": "RectTransform", "anchoredPosition": [0, -300]},
    {"type": "HudControl"}]},
  {"name": "Volume", "components": [{"type": "RectTransform", "anchoredPosition": [-400, 300],
    "sizeDelta": [200, 40]}, {"type": "Slider"}]}
)";

// The click is decided at the release, not the press: both presses are taken by the button, but
// only the first is let go over it.
TEST_F(CanvasTest, AReleaseOverThePressedButtonClicksIt) {
    load(kControls);
    countClicks("Canvas/Play");
    CanvasPointer pointer;
    const Vec2 play(200, 200), away(20, 20);
    EXPECT_TRUE(pointer.press(0, play, nodes));
    pointer.release(0, play, nodes);
    EXPECT_TRUE(pointer.press(0, play, nodes));
    pointer.release(0, away, nodes);  // dragged off: no click
    EXPECT_EQ(counts["Canvas/Play"], 1);
}

// All three buttons share the key, and just one may answer. Hidden has zero scale and so no node,
// and of the two that are left the later sibling wins because it is drawn in front.
TEST_F(CanvasTest, AShortcutKeyClicksTheFrontmostShownButtonThatHasIt) {
    load(R"(
      {"name": "Behind", "components": [{"type": "Button", "shortcut": "escape"}]},
      {"name": "Hidden", "scale": [0, 0, 0], "components": [{"type": "Button",
        "shortcut": "escape"}]},
      {"name": "Front", "components": [{"type": "Button", "shortcut": "escape"}]}
    )");
    for (const char* path : {"Canvas/Behind", "Canvas/Hidden", "Canvas/Front"})
        countClicks(path);
    EXPECT_TRUE(clickShortcut("escape", nodes));
    // False tells the caller that no shown button has this key.
    EXPECT_FALSE(clickShortcut("space", nodes));
    EXPECT_EQ(counts["Canvas/Front"], 1);
    EXPECT_EQ(counts["Canvas/Behind"], 0);
    EXPECT_EQ(counts["Canvas/Hidden"], 0);
}

TEST_F(CanvasTest, APictureInFrontStopsThePointer) {
    load(kControls);
    countClicks("Canvas/Covered");
    CanvasPointer pointer;
    const Vec2 covered(600, 200);
    // The press counts as taken although Sheet has nothing to click: a plain image is enough to
    // keep it from the button below.
    EXPECT_TRUE(pointer.press(0, covered, nodes));
    pointer.release(0, covered, nodes);
    EXPECT_EQ(counts["Canvas/Covered"], 0);
    EXPECT_FALSE(pointer.press(0, {20, 20}, nodes)) << "nothing there: the camera gets it";
}

// The first argument identifies the finger. Each one is tied to the control it pressed, so two can
// be held together and letting go of one leaves the other pressed.
TEST_F(CanvasTest, EachFingerHoldsItsOwnControlUntilItLetsGo) {
    load(kControls);
    auto& gas = rt.require("Canvas/Gas").requireComponent<HudControl>();
    auto& brake = rt.require("Canvas/Brake").requireComponent<HudControl>();
    CanvasPointer pointer;
    pointer.press(1, {400, 50}, nodes);
    pointer.press(2, {400, 350}, nodes);
    EXPECT_TRUE(gas.pressed());
    EXPECT_TRUE(brake.pressed());
    pointer.release(1, {10, 10}, nodes);  // a finger that slid off still lets go
    EXPECT_FALSE(gas.pressed());
    EXPECT_TRUE(brake.pressed());
    pointer.release(2, {400, 350}, nodes);
    EXPECT_FALSE(brake.pressed());
}

TEST_F(CanvasTest, ASliderFollowsThePointerAlongItsTrack) {
    load(kControls);
    auto& slider = rt.require("Canvas/Volume").requireComponent<Slider>();
    CanvasPointer pointer;
    // The track runs from x 150 to 250 (200 units at half a pixel each, centred on 200).
    pointer.press(0, {175, 50}, nodes);
    // (175 - 150) / 100 = 0.25 of the track.
    EXPECT_NEAR(slider.normalizedValue(), 0.25f, 1e-4f);
    // This point is past the right end at 250, so the value stops at 1. It is also the centre of
    // Gas, yet the slider keeps following the pointer because the press began on it.
    pointer.move(0, {400, 50}, nodes);
    EXPECT_NEAR(slider.normalizedValue(), 1.0f, 1e-4f);
    pointer.release(0, {400, 50}, nodes);
}

}  // namespace
}  // namespace offroad
