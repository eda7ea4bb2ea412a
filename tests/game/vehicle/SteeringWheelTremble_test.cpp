/*
 * Checks how the steering wheel model follows the front wheel and shakes with speed. The fixture
 * disables the vehicle controller and uses it as a plain holder of inputs: the tests write speed
 * and the collider's steer angle, run frames, and read the model's local z rotation back through
 * turn().
 */
#include "game/vehicle/SteeringWheelTremble.h"

#include <gtest/gtest.h>

#include "engine/physics/WheelCollider.h"
#include "engine/scene/Runtime.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {
namespace {

constexpr float kFrame = 0.02f;

class SteeringWheelTrembleTest : public ::testing::Test {
  protected:
    SteeringWheelTrembleTest() {
        GameObject& vehicle = rt.createObject("Truck");
        car = &vehicle.addComponent<VehicleController>();
        car->setEnabled(false);  // speed and steering are set by hand
        frontLeft = &rt.createObject("WheelFL", &vehicle.transform()).addComponent<WheelCollider>();
        car->wheelColliders = {frontLeft};
        model = &rt.createObject("SteeringWheel", &vehicle.transform()).transform();
        car->steeringWheelModel = model;
        vehicle.addComponent<SteeringWheelTremble>();
    }
    // Maps a 0 to 360 angle to a signed one, so a small turn the other way reads as -10 rather
    // than 350 and the least and most values stay comparable.
    float turn() const {
        const float z = model->localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    Runtime rt;
    VehicleController* car = nullptr;
    WheelCollider* frontLeft = nullptr;
    Transform* model = nullptr;
};

TEST_F(SteeringWheelTrembleTest, TurnsTwiceTheWheelsAndTremblesWithSpeed) {
    frontLeft->steerAngle = 10;
    car->speed = 40;
    float least = 1e9f, most = -1e9f;
    for (int frame = 0; frame < 500; ++frame) {
        rt.frame(kFrame);
        least = std::min(least, turn());
        most = std::max(most, turn());
    }
    // A steer angle of 10 gives a base of 20, and the tremble only adds to it, by at most half the
    // speed: 40 * 0.5 = 20, so the readings lie between 20 and 40.
    EXPECT_GE(least, 20 - 1e-3f);
    EXPECT_LE(most, 20 + 40 * 0.5f);
    EXPECT_GT(most - least, 0.5f);  // it does tremble
}

TEST_F(SteeringWheelTrembleTest, StandingStillLeavesTheModelAlone) {
    frontLeft->steerAngle = 10;
    car->speed = 0;
    // 5 differs from the 20 that a steer angle of 10 would give when moving, so an overwritten
    // model shows up.
    model->setLocalEulerAngles({0, 0, 5});
    rt.runFrames(20, kFrame);
    EXPECT_NEAR(turn(), 5, 1e-4);
}

}  // namespace
}  // namespace offroad
