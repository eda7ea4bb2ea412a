/*
 * Checks orbiting the view by dragging on the screen. The fixture builds a vehicle with an outside
 * camera rig, a cockpit pivot and the HUD, then runs one frame so the components have started and
 * found each other. Tests feed pointer and HUD input, run frames, and compare the rig's yaw, the
 * pivot's yaw and the fill image. The drag offset sets a turning speed, not an angle, so results
 * depend on the number of frames run.
 */
#include "game/vehicle/TouchOrbit.h"

#include <gtest/gtest.h>

#include "engine/input/HudControl.h"
#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/vehicle/VehicleController.h"
#include "game/camera/CamObject.h"
#include "game/camera/InnerCamP.h"
#include "game/vehicle/HudControls.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A vehicle with its rig and cockpit pivot, and a HUD with the driving controls and the fill.
class TouchOrbitTest : public ::testing::Test {
  protected:
    TouchOrbitTest() {
        GameObject& vehicle = rt.createObject("Truck");
        vehicle.setTag("Player");
        vehicle.addComponent<VehicleController>().setEnabled(false);
        vehicle.addComponent<HudControls>();
        orbit = &vehicle.addComponent<TouchOrbit>();
        GameObject& rigObject = rt.createObject("CamObject", &vehicle.transform());
        rigObject.setTag("CamObject");
        rig = &rigObject.addComponent<CamObject>();
        GameObject& pivotObject = rt.createObject("CamInObject", &vehicle.transform());
        pivotObject.setTag("CamInObject");
        pivot = &pivotObject.addComponent<InnerCamP>();

        GameObject& canvas = rt.createObject("GameCanvas");
        for (const char* name :
             {"GasP", "BrakeP", "LeftP", "RightP", "handBP", "BoostP", "SteeringWheelP"}) {
            rt.createObject(name, &canvas.transform()).addComponent<HudControl>();
        }
        fill = &rt.createObject("FillCamObj", &canvas.transform()).addComponent<Image>();
        rt.frame(kFrame);
    }
    HudControl& control(const char* name) {
        return rt.require(name).requireComponent<HudControl>();
    }
    Input& input() { return rt.service<Input>(); }
    // Presses at the screen centre and drags `pixels` to the right.
    void drag(float pixels) {
        // The frame between press and move lets the press be seen at the centre; without it the
        // first position read would already be the moved one and the drag would have no length. No
        // frame runs after the move, so callers count turning frames from 1.
        input().pressPointer({960, 540});
        rt.frame(kFrame);
        input().movePointer({960 + pixels, 540});
    }

    Runtime rt;
    TouchOrbit* orbit = nullptr;
    CamObject* rig = nullptr;
    InnerCamP* pivot = nullptr;
    Image* fill = nullptr;
};

TEST_F(TouchOrbitTest, MakesTheTouchSurfaceAndBindsTheViewWhenTheVehicleStarts) {
    GameObject* pad = rt.find("TouchPad");
    ASSERT_NE(pad, nullptr);
    EXPECT_NE(pad->getComponent<RawImage>(), nullptr);
    EXPECT_EQ(orbit->rig.get(), rig);
    EXPECT_EQ(orbit->cockpitPivot.get(), pivot);
    EXPECT_EQ(orbit->fillImage.get(), fill);
}

TEST_F(TouchOrbitTest, AFourHundredPixelDragTurnsOneDegreeAFrame) {
    drag(400);
    for (int frame = 1; frame <= 10; ++frame) {
        rt.frame(kFrame);
        EXPECT_NEAR(rig->myRot.y, frame, 1e-3);
    }
    EXPECT_NEAR(pivot->Roty, 10, 1e-3);
    // While the drag lasts the fill stays one frame short of full: the 2.5 s hold is renewed each
    // frame and has lost one frame's time when read, about 0.993.
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1 - kFrame / 2.5f);
}

TEST_F(TouchOrbitTest, TheViewComesBackTwoAndAHalfSecondsAfterTheDrag) {
    // Twice the 400 pixels gives two degrees a frame, so five frames reach 10.
    drag(800);
    rt.runFrames(5, kFrame);
    input().releasePointer();
    rt.runFrames(75, kFrame);  // 1.25 s
    EXPECT_NEAR(fill->fillAmount(), 0.5f, 0.01f);
    EXPECT_NEAR(rig->myRot.y, 10, 1e-3);
    // The hold is 2.5 s, or 150 frames at 60 a second. 75 + 74 = 149 frames keep the view; two
    // more pass the end, and rig, pivot and fill go back together.
    rt.runFrames(74, kFrame);
    EXPECT_NEAR(rig->myRot.y, 10, 1e-3);  // still held just short of 2.5 s
    rt.runFrames(2, kFrame);
    EXPECT_EQ(rig->myRot, Vec3(0.0f));
    EXPECT_EQ(pivot->Roty, 0);
    EXPECT_EQ(fill->fillAmount(), 0);
}

TEST_F(TouchOrbitTest, ReversingComesBackToTheViewBehind) {
    rt.sendMessage(rig->gameObject(), "Reverse");
    drag(400);
    rt.runFrames(3, kFrame);
    // Reverse puts the resting yaw at 180, and three frames at one degree add to it. The 200
    // frames after release outlast the 150 of the hold, so the view returns to 180 and not to 0.
    EXPECT_NEAR(rig->myRot.y, 183, 1e-3);
    input().releasePointer();
    rt.runFrames(200, kFrame);
    EXPECT_EQ(rig->myRot, Vec3(0, 180, 0));
}

TEST_F(TouchOrbitTest, NoOrbitWhileDriving) {
    struct Case {
        const char* control;
        bool pedal;  // pedals count by their reading, the steering wheel by being touched
    };
    for (const Case c : {Case{"GasP", true}, Case{"BrakeP", true}, Case{"LeftP", true},
                         Case{"RightP", true}, Case{"SteeringWheelP", false}}) {
        SCOPED_TRACE(c.control);
        control(c.control).press();
        // The control is down for a full frame before the drag begins, so its reading is already
        // up when the orbit is asked for.
        rt.frame(kFrame);
        drag(400);
        rt.runFrames(10, kFrame);
        EXPECT_EQ(rig->myRot.y, 0);
        EXPECT_EQ(pivot->Roty, 0);
        control(c.control).release();
        input().releasePointer();
        // The rows share one scene. Without this wait the last pedal's leftover reading could
        // block the orbit in the next row and hide a control that does not block it itself.
        rt.runFrames(30, kFrame);  // the pedal's reading falls back to 0
    }
}

TEST_F(TouchOrbitTest, ALongDragInTheCockpitStopsShortOfAQuarterTurn) {
    drag(400);
    for (int frame = 0; frame < 600; ++frame) {
        rt.frame(kFrame);
        // At one degree a frame the target may pass 90 by a single step before it is held, hence
        // 91. Left to run on, it would reach 600.
        ASSERT_LE(pivot->Roty, 91);  // the target never runs on past the clamp
    }
    const float yaw = pivot->transform().localEulerAngles().y;
    EXPECT_GT(yaw, 88);
    EXPECT_LT(yaw, 91);
    // The rig's yaw is a running total that does not wrap at 360, so 600 frames take it well past
    // 500.
    EXPECT_GT(rig->myRot.y, 500);  // the outside view goes on turning
}

}  // namespace
}  // namespace offroad
