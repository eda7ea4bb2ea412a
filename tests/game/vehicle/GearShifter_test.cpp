/*
 * Checks the gear lever on the HUD: what each position sets on the vehicle, where the knob goes,
 * the click and the camera's reversing view. The tests send the lever a position by name and read
 * the settings at once, without running a frame, since a shift takes effect within the message.
 * The vehicle's controller is off, so nothing else alters those settings. The last test runs
 * frames, because there a separate starter component moves the lever after a delay.
 */
#include "game/vehicle/GearShifter.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Runtime.h"
#include "engine/vehicle/VehicleController.h"
#include "game/camera/CamObject.h"
#include "game/vehicle/StartWH.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A vehicle with its rig, and the lever on the HUD with its knob and three slots.
class GearShifterTest : public ::testing::Test {
  protected:
    GearShifterTest() {
        GameObject& vehicle = rt.createObject("Truck");
        vehicle.setTag("Player");
        car = &vehicle.addComponent<VehicleController>();
        car->setEnabled(false);  // only the settings matter here
        GameObject& rigObject = rt.createObject("CamObject", &vehicle.transform());
        rigObject.setTag("CamObject");
        rig = &rigObject.addComponent<CamObject>();

        GameObject& leverObject = rt.createObject("GearShifter");
        // The order counts, since the tests read the children by index: 0 is the knob, 1 High, 2
        // Normal and 3 Reverse.
        const char* children[] = {"Knob", "HighSlot", "NormalSlot", "ReverseSlot"};
        // The children stand at heights 0, 10, 20 and 30, so the knob's position tells which slot
        // it is in.
        for (int i = 0; i < 4; ++i) {
            rt.createObject(children[i], &leverObject.transform())
                .transform()
                .setPosition({0, 10.0f * i, 0});
        }
        leverObject.addComponent<AudioSource>().playOnAwake = false;
        lever = &leverObject.addComponent<GearShifter>();
        lever->myClips = {"LeverA", "LeverB"};
    }
    // The position's name is the message itself, so it must match a handler of the lever exactly.
    void press(const char* position) { rt.sendMessage(lever->gameObject(), position); }
    Vec3 knob() const { return lever->transform().child(0).position(); }
    Vec3 slot(int i) const { return lever->transform().child(i).position(); }

    Runtime rt;
    VehicleController* car = nullptr;
    CamObject* rig = nullptr;
    GearShifter* lever = nullptr;
};

// Starting from gear 3 shows which positions touch the gear: only High sets it to 0. Both drive
// flags start on, so each position has to switch one of them off.
TEST_F(GearShifterTest, EachPositionSetsItsDrive) {
    struct Case {
        const char* position;
        DriveType driveType;
        bool front, rear, automatic;
        int gear;
        bool reverse;
        int slot;
        bool reversing;
    };
    // Every case starts from gear 3, automatic gears off, reverse on, the engine at 4000.
    const Case cases[] = {
        {"Normal", DriveType::FrontWheelDrive, true, false, true, 3, false, 2, false},
        {"High", DriveType::RearWheelDrive, false, true, false, 0, false, 1, false},
        {"Reverse", DriveType::RearWheelDrive, false, true, false, 3, true, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        car->driveType = DriveType::FrontWheelDrive;
        car->frontWheelDrive = car->rearWheelDrive = true;
        car->automaticGear = false;
        car->currentGear = 3;
        // Reverse starts on, so Normal and High must clear it.
        car->reverse = true;
        car->engineRpm = 4000;
        rig->Reversing = false;
        press(c.position);
        EXPECT_EQ(car->driveType, c.driveType);
        EXPECT_EQ(car->frontWheelDrive, c.front);
        EXPECT_EQ(car->rearWheelDrive, c.rear);
        EXPECT_EQ(car->automaticGear, c.automatic);
        EXPECT_EQ(car->currentGear, c.gear);
        EXPECT_EQ(car->reverse, c.reverse);
        // Each shift drops the engine speed from 4000 to 0.
        EXPECT_EQ(car->engineRpm, 0);
        EXPECT_EQ(knob(), slot(c.slot));
        EXPECT_EQ(rig->Reversing, c.reversing);
    }
}

// Pressing Reverse while already in Reverse counts as a move and clicks again, hence four clicks
// for four presses.
TEST_F(GearShifterTest, EveryMoveClicksOnce) {
    AudioService& audio = rt.service<AudioService>();
    for (const char* position : {"Normal", "High", "Reverse", "Reverse"})
        press(position);
    // Either clip may be played for a move, so only the sum is fixed.
    EXPECT_EQ(audio.playCount("LeverA") + audio.playCount("LeverB"), 4);

    // With no clips to choose from, the shift must go through without a sound, and the play record
    // stays at four.
    lever->myClips.clear();
    press("Reverse");  // silent, but still shifts and still tells the camera
    EXPECT_EQ(audio.played().size(), 4u);
    EXPECT_TRUE(car->reverse);
}

TEST_F(GearShifterTest, HighAfterReverseDrivesForwardAndTurnsTheViewBack) {
    // Taken before the first shift, as the view to come back to.
    const Vec3 view = rig->myRot;
    press("Reverse");
    // The second press must not store the turned view as the one to restore. If it did, High would
    // leave the camera facing backwards.
    press("Reverse");
    EXPECT_TRUE(car->reverse);
    EXPECT_EQ(rig->myRot, Vec3(0, 180, 0));
    press("High");
    EXPECT_FALSE(car->reverse);
    EXPECT_FALSE(rig->Reversing);
    EXPECT_EQ(rig->myRot, view);
}

// The truck is found by the tag at first but is then switched off. The shift must reach the active
// jeep and leave the truck's automatic gears on, so a vehicle remembered from waking would fail
// both checks.
TEST_F(GearShifterTest, FindsTheVehicleSwitchedOnAfterTheHudWoke) {
    // The level switches its mission's vehicle on when it starts; the lever was made before.
    GameObject& other = rt.createObject("Jeep");
    other.setActive(false);
    auto& jeep = other.addComponent<VehicleController>();
    rt.find("Truck")->setActive(false);
    other.setTag("Player");
    other.setActive(true);
    press("High");
    EXPECT_FALSE(jeep.automaticGear);
    EXPECT_TRUE(car->automaticGear);
}

TEST_F(GearShifterTest, StartWHSelectsHighOneSecondIn) {
    auto& starter = rt.createObject("StartWH").addComponent<StartWH>();
    starter.mygear = lever;
    // Normal turns automatic gears on, so the later change to High can be seen in that flag.
    press("Normal");
    // 50 frames are 0.83 seconds and 65 are 1.08, on either side of the one-second delay.
    rt.runFrames(50, kFrame);
    EXPECT_TRUE(car->automaticGear);  // not yet
    rt.runFrames(15, kFrame);
    EXPECT_FALSE(car->automaticGear);
    EXPECT_EQ(car->currentGear, 0);
    EXPECT_TRUE(car->rearWheelDrive);
    EXPECT_EQ(knob(), slot(1));
}

}  // namespace
}  // namespace offroad
