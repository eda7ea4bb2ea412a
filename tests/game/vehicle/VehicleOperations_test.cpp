/*
 * Checks how stored preferences and drag messages become settings on the vehicle controller. Tests
 * write preferences or send named messages to the vehicle object, then read the controller's
 * fields. Messages act at once, with no frame in between, while the start-up path is tested by
 * running a frame instead.
 */
#include "game/vehicle/VehicleOperations.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class VehicleOperationsTest : public ::testing::Test {
  protected:
    VehicleOperationsTest() {
        vehicle = &rt.createObject("Truck");
        vehicle->setTag("Player");
        car = &vehicle->addComponent<VehicleController>();
        vehicle->addComponent<VehicleOperations>();
    }
    void send(const char* message, const Value& arg = {}) {
        rt.sendMessage(*vehicle, message, arg);
    }

    Runtime rt;
    GameObject* vehicle = nullptr;
    VehicleController* car = nullptr;
};

TEST_F(VehicleOperationsTest, SteerMethodPicksTheSteeringSwitches) {
    struct Case {
        std::optional<int> stored;
        bool tilt;
        // A missing key behaves like 0 and selects tilt, 1 selects the steering wheel, and 2 turns
        // both off. Values outside 0 to 2 leave the switches as they were.
        bool wheel;
    };
    // Every case starts from tilt off, wheel on, so "unchanged" is told apart from each method.
    const Case cases[] = {
        {std::nullopt, true, false}, {0, true, false}, {1, false, true},
        {2, false, false},           {3, false, true}, {-1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
        // Clearing first makes the missing row truly missing and keeps one row's value out of the
        // next.
        rt.prefs().clear();
        if (c.stored) rt.prefs().setInt("SteerMethod", *c.stored);
        car->tiltSteering = false;
        car->steeringWheelControl = true;
        send("checkSteer");
        EXPECT_EQ(car->tiltSteering, c.tilt);
        EXPECT_EQ(car->steeringWheelControl, c.wheel);
    }
}

TEST_F(VehicleOperationsTest, SensitivityZeroReadsAsATenth) {
    struct Case {
        std::optional<float> stored;
        float sensitivity;
    };
    // 0.05 is kept although it is below 0.1: the tenth replaces zero and is not a lower limit.
    for (const Case& c :
         {Case{std::nullopt, 0.1f}, Case{0.0f, 0.1f}, Case{0.05f, 0.05f}, Case{2.5f, 2.5f}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
        rt.prefs().clear();
        if (c.stored) rt.prefs().setFloat("Sensitivity", *c.stored);
        send("checkSens");
        EXPECT_FLOAT_EQ(car->tiltSensitivity, c.sensitivity);
    }
}

TEST_F(VehicleOperationsTest, StartReadsThePreferencesOnce) {
    // Both values differ from what missing keys would give, tilt steering and 0.1, so the checks
    // prove that the store was read.
    rt.prefs().setInt("SteerMethod", 1);
    rt.prefs().setFloat("Sensitivity", 3.0f);
    rt.frame(kFrame);
    EXPECT_FALSE(car->tiltSteering);
    EXPECT_TRUE(car->steeringWheelControl);
    EXPECT_FLOAT_EQ(car->tiltSensitivity, 3.0f);
}

TEST_F(VehicleOperationsTest, DragReduceRestoresTheBaseDragEvenWithAnotherZoneStillOccupied) {
    car->baseDrag = 0.1f;
    // Set before the first frame, which carries baseDrag over into extraDrag.
    rt.frame(kFrame);
    EXPECT_FLOAT_EQ(car->extraDrag, 0.1f);

    send("DragHigher", 3.0f);  // the first zone
    send("DragHigher", 5.0f);  // an overlapping one
    // The latest zone's value replaces the one before it; 3 and 5 do not add up to 8.
    EXPECT_FLOAT_EQ(car->extraDrag, 5.0f);
    send("DragReduce", 5.0f);  // the vehicle leaves the second; it is still in the first
    // Leaving goes straight back to baseDrag, not to the first zone's 3, since zones are not
    // counted or stacked. The 5 sent along does not change the result.
    EXPECT_FLOAT_EQ(car->extraDrag, 0.1f);
}

}  // namespace
}  // namespace offroad
