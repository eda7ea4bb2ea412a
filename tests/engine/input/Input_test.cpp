/*
 * Feeds keys, axes, a pointer and tilt into the input service and checks what a frame then sees.
 * Key and pointer changes show from the next frame, and their down and up signals last for that
 * one frame. Axes and tilt are read back here without running a frame.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60;

class InputTest : public ::testing::Test {
  protected:
    Runtime rt;
    Input& input = rt.service<Input>();
};

TEST_F(InputTest, KeyWentDownForExactlyOneFrame) {
    // Pressed as "X" and asked for as "x": key names ignore case, unlike the axis names further
    // down.
    input.pressKey("X");
    EXPECT_FALSE(input.getKeyDown("x")) << "a press shows from the next frame on";
    rt.frame(kFrame);
    EXPECT_TRUE(input.getKeyDown("x"));
    EXPECT_TRUE(input.getKeyDown("x")) << "asking again in the same frame";
    EXPECT_TRUE(input.getKey("x"));
    rt.frame(kFrame);
    EXPECT_FALSE(input.getKeyDown("x"));
    EXPECT_TRUE(input.getKey("x"));

    input.pressKey("x");  // still held: no new press
    rt.frame(kFrame);
    EXPECT_FALSE(input.getKeyDown("x"));

    input.releaseKey("x");
    rt.frame(kFrame);
    EXPECT_TRUE(input.getKeyUp("x"));
    EXPECT_FALSE(input.getKey("x"));
    rt.frame(kFrame);
    EXPECT_FALSE(input.getKeyUp("x"));
}

// Both edges are kept for the next frame even though the key is already up when it begins, so a
// quick tap is not lost.
TEST_F(InputTest, ATapBetweenFramesIsStillSeen) {
    input.pressKey("e");
    input.releaseKey("e");
    rt.frame(kFrame);
    EXPECT_TRUE(input.getKeyDown("e"));
    EXPECT_TRUE(input.getKeyUp("e"));
    EXPECT_FALSE(input.getKey("e"));
}

TEST_F(InputTest, AxesFollowKeysAndScripts) {
    // Keys count as 1 or -1 and are added to the scripted value, then the sum is limited to that
    // range: "a" with 0.25 gives -0.75, "right" with 0.5 stops at 1, and "a,d" cancel out.
    const struct {
        const char* keys;
        float scripted;
        float horizontal;
    } cases[] = {
        {"", 0.0f, 0.0f}, {"d", 0.0f, 1.0f},     {"left", 0.0f, -1.0f}, {"a,d", 0.0f, 0.0f},
        {"", 0.4f, 0.4f}, {"right", 0.5f, 1.0f}, {"", -3.0f, -1.0f},    {"a", 0.25f, -0.75f},
    };
    for (const auto& c : cases) {
        // A new runtime for each row, so keys held in one do not carry over to the next.
        Runtime fresh;
        Input& in = fresh.service<Input>();
        // Presses the comma-separated names one by one. At the last name find returns npos, so
        // substr takes the rest and the empty string ends the loop.
        for (std::string_view keys = c.keys; !keys.empty();) {
            const auto comma = keys.find(',');
            in.pressKey(keys.substr(0, comma));
            keys = comma == std::string_view::npos ? "" : keys.substr(comma + 1);
        }
        in.setAxis("Horizontal", c.scripted);
        EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), c.horizontal) << c.keys << " " << c.scripted;
        EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0.0f);
    }
    input.pressKey("w");
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 1.0f);
    EXPECT_THROW(input.getAxis("Jump"), EngineError);
    EXPECT_THROW(input.setAxis("horizontal", 1.0f), EngineError) << "axis names are exact";
}

TEST_F(InputTest, PrimaryPointerDownHeldAndUp) {
    input.pressPointer({100, 50});
    rt.frame(kFrame);
    EXPECT_TRUE(input.pointerDown());
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), Vec2(100, 50));

    // Moving while held changes the position but does not count as another press.
    input.movePointer({160, 50});
    rt.frame(kFrame);
    EXPECT_FALSE(input.pointerDown());
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), Vec2(160, 50));

    input.releasePointer();
    rt.frame(kFrame);
    EXPECT_TRUE(input.pointerUp());
    EXPECT_FALSE(input.pointerHeld());
    rt.frame(kFrame);
    EXPECT_FALSE(input.pointerUp());
}

TEST_F(InputTest, TiltIsWhatTheDeviceReports) {
    // Zero until a reading arrives.
    EXPECT_EQ(input.acceleration(), Vec3(0.0f));
    input.setAcceleration({0.3f, -0.1f, -0.9f});
    EXPECT_EQ(input.acceleration(), Vec3(0.3f, -0.1f, -0.9f));
}

}  // namespace
}  // namespace offroad
