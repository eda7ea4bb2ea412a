/*
 * Checks a hint volume that makes a HUD button pulse in size and colour while the player's vehicle
 * is inside and the action it asks for is not yet done. The fixture builds the vehicle, its winch
 * and the button, and each test picks the lever hint, the hook hint or both through flags. Tests
 * then move a body in or out, set the drive or hook flag by hand, and ask pulses() or atRest()
 * what the button does.
 */
#include "game/ui/TutoTextScaler.h"

#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/VehicleController.h"
#include "game/vehicle/Makara.h"
#include "support/LevelFixture.h"

namespace offroad {
namespace {

const Color kStart{0.2f, 0.4f, 0.6f, 1};
const Color kWarn{1, 0, 0, 1};
// Three different values, none of them 1, so a reset to unit scale or a mix-up of axes would not
// pass for the restored size.
const Vec3 kSize{1.5f, 0.5f, 2};

// A hint volume at the origin highlighting a HUD button, the player's vehicle (its controller
// off: the tests set its drive flags as the lever would) and the vehicle's winch.
class TutoTextScalerTest : public test::LevelFixture {
  protected:
    TutoTextScalerTest() {
        vehicle = &body("Player", {-10, 0, 0});
        car = &vehicle->addComponent<VehicleController>();
        car->setEnabled(false);
        car->rearWheelDrive = false;
        GameObject& winchObject = rt.createObject("TruckHookMsg", &vehicle->transform());
        winchObject.addComponent<LineRenderer>().setPositionCount(2);
        rt.createObject("CableStart", &winchObject.transform());
        rt.createObject("CableEnd", &winchObject.transform());
        winch = &winchObject.addComponent<Makara>();
        winch->setEnabled(false);  // the tests hook and release it by hand

        GameObject& button = rt.createObject("HookButton");
        button.transform().setLocalScale(kSize);
        image = &button.addComponent<Image>();
        image->color = kStart;
        hint = &volume("Hint", {0, 0, 0}).addComponent<TutoTextScaler>();
        hint->myItem = button.transform();
        hint->myHook = winch;
        hint->WarnColor = kWarn;
    }
    Vec3 size() const { return image->transform().localScale(); }
    // The comparison is exact: at rest the button must have its very starting size and colour, not
    // something close.
    bool atRest() const { return size() == kSize && image->color == kStart; }
    // Over half a second of pulsing the element grows and its colour moves off the start.
    bool pulses() {
        bool grew = false, blended = false;
        for (int i = 0; i < 30; ++i) {
            rt.runFrames(1, kFrame);
            // Growth counts only past 5%, so x must exceed 1.575 from its start of 1.5, and z has
            // to keep its value in that same frame. The flags collect over the whole run because a
            // pulse may be back near its start in any single frame.
            grew |= size().x > kSize.x * 1.05f && size().z == kSize.z;
            blended |= image->color != kStart;
        }
        return grew && blended;
    }

    GameObject* vehicle = nullptr;
    VehicleController* car = nullptr;
    Makara* winch = nullptr;
    Image* image = nullptr;
    TutoTextScaler* hint = nullptr;
};

TEST_F(TutoTextScalerTest, TheLeverHintPulsesUntilARearWheelDrivePositionIsChosen) {
    hint->vites = true;
    moveTo(*vehicle, {0, 0, 0});
    EXPECT_TRUE(pulses());
    car->rearWheelDrive = true;  // "High" or "Reverse"
    rt.runFrames(2, kFrame);
    EXPECT_TRUE(atRest());
    // The vehicle is still inside, so undoing the choice starts the pulse again without a new
    // entry.
    car->rearWheelDrive = false;
    EXPECT_TRUE(pulses());
    moveTo(*vehicle, {-10, 0, 0});
    EXPECT_TRUE(atRest());
}

TEST_F(TutoTextScalerTest, TheHookHintRestsWhileHookedAndPulsesAgainWhenReleased) {
    hint->kanca = true;
    moveTo(*vehicle, {0, 0, 0});
    EXPECT_TRUE(pulses());
    winch->baglan = true;
    rt.runFrames(2, kFrame);
    EXPECT_TRUE(atRest());
    winch->baglan = false;
    EXPECT_TRUE(pulses());
}

TEST_F(TutoTextScalerTest, WithBothAsksTheHookDecides) {
    hint->vites = hint->kanca = true;
    // The lever's wish is already met while the hook is free, and the button still pulses. Below,
    // both flags are swapped and it rests, so the lever has no say.
    car->rearWheelDrive = true;
    moveTo(*vehicle, {0, 0, 0});
    EXPECT_TRUE(pulses());
    car->rearWheelDrive = false;
    winch->baglan = true;
    rt.runFrames(2, kFrame);
    EXPECT_TRUE(atRest());
}

TEST_F(TutoTextScalerTest, LeavingMidPulseRestoresSizeAndColour) {
    hint->vites = true;
    moveTo(*vehicle, {0, 0, 0});
    rt.runFrames(17, kFrame);
    // Makes sure the exit really happens during a pulse; otherwise the checks below would prove
    // nothing.
    ASSERT_FALSE(atRest());
    moveTo(*vehicle, {-10, 0, 0});
    EXPECT_EQ(size(), kSize);
    EXPECT_EQ(image->color, kStart);
}

TEST_F(TutoTextScalerTest, AnotherBodyChangesNothing) {
    hint->vites = true;
    GameObject& other = body("Untagged", {-10, 0, 0});
    moveTo(other, {0, 0, 0}, 30);
    EXPECT_TRUE(atRest());
}

}  // namespace
}  // namespace offroad
