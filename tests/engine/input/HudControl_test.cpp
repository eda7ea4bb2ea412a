/*
 * Checks how an on-screen control turns being held into a value that ramps between 0 and 1 over
 * frames, and what freezes or resets it.
 */
#include <gtest/gtest.h>

#include "engine/input/HudControl.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"

namespace offroad {
namespace {

// At 0.1 s a frame, sensitivity 4 raises the value by 0.4 and gravity 2 lowers it by 0.2.
constexpr float kFrame = 0.1f;

class HudControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneLoader(rt, ".").loadText(
            R"({"objects": [{"name": "HUD", "children": [{"name": "GasP", "components": [
                {"type": "HudControl", "sensitivity": 4, "gravity": 2}]}]}]})",
            "hud.json");
    }
    HudControl& gas() { return rt.find("HUD/GasP")->requireComponent<HudControl>(); }
    Runtime rt;
};

TEST_F(HudControlTest, RisesWhileHeldAndFallsWhenReleased) {
    gas().press();
    rt.frame(kFrame);
    EXPECT_TRUE(gas().pressed());
    EXPECT_NEAR(gas().inputValue(), 0.4f, 1e-5f);
    // Unlimited, six frames in all would reach 2.4.
    rt.runFrames(5, kFrame);
    EXPECT_FLOAT_EQ(gas().inputValue(), 1.0f) << "never above full";

    gas().release();
    rt.frame(kFrame);
    EXPECT_NEAR(gas().inputValue(), 0.8f, 1e-5f);
    rt.runFrames(10, kFrame);
    EXPECT_FLOAT_EQ(gas().inputValue(), 0.0f) << "never below released";
}

TEST_F(HudControlTest, FrozenTimeFreezesTheInput) {
    gas().press();
    rt.clock().setTimeScale(0.0f);
    // With a time scale of 0 each frame adds nothing, though the control is still held.
    rt.runFrames(3, kFrame);
    EXPECT_FLOAT_EQ(gas().inputValue(), 0.0f);
}

TEST_F(HudControlTest, HidingTheControlLetsGo) {
    gas().press();
    rt.runFrames(2, kFrame);
    // Taken while the control is shown, so the checks do not rely on finding a hidden object by
    // path.
    HudControl& control = gas();
    rt.require("HUD").setActive(false);
    EXPECT_FALSE(control.pressed());
    // Straight to 0 from 0.8, without a frame and without the usual fall.
    EXPECT_FLOAT_EQ(control.inputValue(), 0.0f);
}

}  // namespace
}  // namespace offroad
