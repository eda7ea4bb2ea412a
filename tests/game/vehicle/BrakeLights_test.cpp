/*
 * Checks that a vehicle's two stop lamps follow its throttle input, gear change and handbrake. The
 * controller is disabled, so a test writes those input fields itself, runs one frame and reads
 * whether the lamp objects are active.
 */
#include "game/vehicle/BrakeLights.h"

#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {
namespace {

constexpr float kFrame = 0.02f;  // one physics step a frame

class BrakeLightsTest : public ::testing::Test {
  protected:
    BrakeLightsTest() {
        GameObject& vehicle = rt.createObject("Truck");
        car = &vehicle.addComponent<VehicleController>();
        car->setEnabled(false);  // the lamps follow the input fields each case sets
        vehicle.addComponent<BrakeLights>();
        GameObject& holder = rt.createObject("StopLights", &vehicle.transform());
        left = &rt.createObject("Left", &holder.transform());
        right = &rt.createObject("Right", &holder.transform());
    }
    // Gives both lamps a known state before a step, so a case can tell "switched" from "left as
    // they were".
    void setLamps(bool on) {
        left->setActive(on);
        right->setActive(on);
    }
    void step(float throttle, bool shifting, bool handbrake) {
        car->throttleInput = throttle;
        car->changingGear = shifting;
        car->handbrake = handbrake;
        rt.frame(kFrame);
    }

    Runtime rt;
    VehicleController* car = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
};

TEST_F(BrakeLightsTest, LampsFollowTheThrottleSignOutsideTheDeadBand) {
    struct Case {
        float throttle;
        bool shifting;
        bool handbrake;
        bool before;
        bool after;
    };
    // The edge of the dead band lies between the cases: -0.05 turns lit lamps off, while -0.06
    // turns dark ones on. Without the handbrake each case starts from the opposite of its result,
    // so doing nothing would fail; with it, the start and the result are the same.
    const Case cases[] = {
        {-0.5f, false, false, false, true},   // braking
        {0.5f, false, false, true, false},    // driving
        {-0.05f, false, false, true, false},  // inside the dead band
        {-0.06f, false, false, false, true},
        {0.0f, false, false, true, false},
        {-0.03f, true, false, false, true},  // a gear change counts even inside the band
        {0.0f, true, false, true, false},
        {-1.0f, false, true, false, false},  // handbrake: left as they were
        {0.5f, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.throttle << (c.shifting ? " shifting" : "")
                                        << (c.handbrake ? " handbrake" : ""));
        setLamps(c.before);
        step(c.throttle, c.shifting, c.handbrake);
        EXPECT_EQ(left->activeSelf(), c.after);
        EXPECT_EQ(right->activeSelf(), c.after);
    }
}

TEST_F(BrakeLightsTest, ALevelWithoutLampsIsFine) {
    CaptureSink sink;
    rt.log().addSink(&sink);
    rt.destroy(*rt.find("StopLights"));
    // Full braking is the input that would light the lamps, so it is the one used when there are
    // none.
    step(-1.0f, false, false);
    step(-1.0f, false, false);
    EXPECT_EQ(sink.errorCount(), 0);
}

}  // namespace
}  // namespace offroad
