#include "engine/vehicle/VehicleController.h"

#include <gtest/gtest.h>

#include "engine/input/HudControl.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Runtime.h"
#include "engine/vehicle/TestVehicle.h"
#include "support/Frames.h"

namespace offroad {
namespace {

constexpr float kFrame = 0.02f;  // one physics step a frame

// The test vehicle standing on a flat floor, settled on its springs.
class VehicleDriveTest : public ::testing::Test {
  protected:
    void SetUp() override { respawn(); }
    // A fresh floor and vehicle, settled for a second; `euler` turns the vehicle as it drops.
    void respawn(const Vec3& euler = Vec3(0.0f), float rampDegrees = 0) {
        rt.unloadSceneObjects();
        input().setAxis("Vertical", 0);
        input().setAxis("Horizontal", 0);
        test::spawnFloor(rt);
        if (rampDegrees > 0) test::spawnRamp(rt, rampDegrees, {0, 0, 6});
        v = test::spawnTestVehicle(rt, {0, 1.0f, 0}, euler);
        car = v.car;
        rt.runFrames(test::framesFor(1, kFrame), kFrame);
    }
    Input& input() { return rt.service<Input>(); }
    Vec3 position() const { return v.root->transform().position(); }
    float yaw() const { return v.root->transform().eulerAngles().y; }
    void hold(const char* axis, float value, float seconds) {
        input().setAxis(axis, value);
        rt.runFrames(test::framesFor(seconds, kFrame), kFrame);
    }

    Runtime rt;
    test::TestVehicle v;
    VehicleController* car = nullptr;
};

TEST_F(VehicleDriveTest, StandsStillOnItsWheels) {
    const Vec3 start = position();
    rt.runFrames(test::framesFor(2, kFrame), kFrame);
    EXPECT_LT(glm::distance(position(), start), 0.02f);
    EXPECT_LT(car->speed, 0.1f);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(v.wheel(i)->isGrounded()) << i;
    EXPECT_NEAR(car->engineRpm, car->idleRpm, 1);
}

TEST_F(VehicleDriveTest, AcceleratesAlongItsHeadingAndShiftsUp) {
    hold("Vertical", 1, 6);
    const Vec3 moved = position();
    EXPECT_GT(moved.z, 40);
    EXPECT_LT(std::abs(moved.x), 1.5f);
    EXPECT_GT(car->speed, 45);
    EXPECT_NEAR(car->speed, glm::length(v.body->velocity()) * 3, 0.5f);  // read a step earlier
    EXPECT_GT(car->currentGear, 0);
    EXPECT_GT(car->throttleInput, 0.99f);
    EXPECT_GT(car->engineRpm, car->idleRpm);
}

TEST_F(VehicleDriveTest, BrakesToAStop) {
    hold("Vertical", 1, 4);
    ASSERT_GT(car->speed, 30);
    hold("Vertical", -1, 4);
    EXPECT_LT(car->speed, 0.5f);
    EXPECT_LT(car->throttleInput, -0.99f);
    // The brake does not drive it backwards.
    const float stoppedAt = position().z;
    hold("Vertical", -1, 2);
    EXPECT_NEAR(position().z, stoppedAt, 0.1f);
}

TEST_F(VehicleDriveTest, TurnsTheWayItIsSteered) {
    for (const float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer);
        respawn();
        input().setAxis("Vertical", 0.6f);
        input().setAxis("Horizontal", steer);
        rt.runFrames(test::framesFor(4, kFrame), kFrame);
        const float turned = yaw() > 180 ? yaw() - 360 : yaw();  // positive turns right
        EXPECT_GT(turned * steer, 30);
        EXPECT_NEAR(v.wheel(VehicleController::FrontLeft)->steerAngle, car->steerAngle, 1e-3);
        EXPECT_GT(car->steerAngle * steer, 0);
    }
}

// Held buttons at speed: the wheels turn more slowly and not as far, so the vehicle takes a
// curve instead of a snap; standing still it gets the whole lock at the whole rate.
TEST_F(VehicleDriveTest, ButtonSteeringShrinksWithSpeed) {
    car->steerHalvingSpeed = 30;
    struct Case {
        float kmh;
        float share;
    } cases[] = {{0, 1.0f}, {15, 2.0f / 3.0f}, {30, 0.5f}, {60, 1.0f / 3.0f}, {90, 0.25f}};
    for (const Case& c : cases)
        EXPECT_NEAR(car->steeringShare(c.kmh), c.share, 1e-5f) << c.kmh << " km/h";

    hold("Vertical", 1, 5);
    const float kmh = car->speed * 1.2f;  // speed readings are m/s × 3
    ASSERT_GT(kmh, 40);
    input().setAxis("Vertical", 0);
    hold("Horizontal", 1, kFrame);
    const float share = car->steeringShare(kmh);
    EXPECT_NEAR(car->steerAngle, car->steerSpeed * share * kFrame, 0.1f * car->steerSpeed * kFrame)
        << "the rate at " << kmh << " km/h";
    hold("Horizontal", 1, 1);
    EXPECT_LT(car->steerAngle, car->maxSteerAngle * 0.6f) << "the lock at speed";
    EXPECT_NEAR(car->steerAngle, car->maxSteerAngle * car->steeringShare(car->speed * 1.2f), 0.5f);
}

// The automatic box shifts on the road's engine speed: up as the vehicle gathers speed, and
// back down to first as it slows to a stop, not left in a high gear by a slipping clutch.
TEST_F(VehicleDriveTest, TheBoxShiftsUpWithSpeedAndBackDownAsItSlows) {
    car->shiftUpRpm = 3000;
    car->shiftDownRpm = 1200;
    int highest = 0;
    for (int i = 0; i < test::framesFor(8, kFrame); ++i) {
        hold("Vertical", 1, kFrame);
        highest = std::max(highest, car->currentGear);
        if (i == test::framesFor(0.5f, kFrame)) {
            EXPECT_EQ(car->currentGear, 0) << "still in first at launch";
        }
    }
    EXPECT_GE(highest, 2);
    hold("Vertical", -1, 5);
    EXPECT_LT(car->speed, 0.5f);
    hold("Vertical", 0, 2);
    EXPECT_EQ(car->currentGear, 0) << "down through the gears to first";
}

// Pushed sideways (gravity tilted as a steady 0.4 g turn would), the body leans and the load
// moves onto the outer wheels' springs; anti-roll bars lean it less.
TEST_F(VehicleDriveTest, AntiRollBarsHoldTheBodyUpInASteadyTurn) {
    struct Result {
        float roll;
        float outerShare;
    };
    auto lean = [&](float stiffness) {
        respawn();
        car->antiRollFront = car->antiRollRear = stiffness;
        rt.service<PhysicsWorld>().setGravity({0.4f * 9.81f, -9.81f, 0});
        rt.runFrames(test::framesFor(2, kFrame), kFrame);
        WheelHit left, right, rearLeft, rearRight;
        v.wheel(VehicleController::FrontLeft)->getGroundHit(left);
        v.wheel(VehicleController::FrontRight)->getGroundHit(right);
        v.wheel(VehicleController::RearLeft)->getGroundHit(rearLeft);
        v.wheel(VehicleController::RearRight)->getGroundHit(rearRight);
        const float outer = right.force + rearRight.force;  // the push is towards +x
        const float total = outer + left.force + rearLeft.force;
        const float roll = v.root->transform().eulerAngles().z;
        rt.service<PhysicsWorld>().setGravity({0, -9.81f, 0});
        return Result{std::abs(roll > 180 ? roll - 360 : roll), outer / total};
    };
    const Result soft = lean(0);
    const Result stiff = lean(60000);
    EXPECT_GT(soft.outerShare, 0.6f) << "the load moves out";
    EXPECT_GT(soft.roll, 0.5f);
    EXPECT_LT(stiff.roll, soft.roll * 0.7f) << soft.roll << " against " << stiff.roll;
    // The springs then carry less of the difference: the bars carry the rest.
    EXPECT_LT(stiff.outerShare, soft.outerShare);
}

TEST_F(VehicleDriveTest, ReverseSwitchDrivesBackwards) {
    car->reverse = true;
    hold("Vertical", 1, 0.2f);
    EXPECT_LT(v.wheel(VehicleController::RearLeft)->motorTorque, 0);
    hold("Vertical", 1, 6);
    EXPECT_LT(position().z, -20);
    EXPECT_EQ(car->currentGear, 0);
    EXPECT_LT(car->speed, car->maxSpeed * 0.4f);  // backwards it crawls
}

TEST_F(VehicleDriveTest, AHeldGearStaysIn) {
    car->automaticGear = false;
    car->currentGear = 0;
    hold("Vertical", 1, 5);
    EXPECT_EQ(car->currentGear, 0);
    EXPECT_LE(car->engineRpm, car->maxEngineRpm);
    EXPECT_GT(car->speed, 10);
}

TEST_F(VehicleDriveTest, OnlyTheFlaggedAxleIsDriven) {
    struct Case {
        bool front, rear;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        car->frontWheelDrive = c.front;
        car->rearWheelDrive = c.rear;
        hold("Vertical", 1, 0.1f);
        EXPECT_EQ(v.wheel(VehicleController::FrontLeft)->motorTorque > 0, c.front);
        EXPECT_EQ(v.wheel(VehicleController::RearRight)->motorTorque > 0, c.rear);
    }
}

TEST_F(VehicleDriveTest, KeepsToItsTopSpeed) {
    car->maxSpeed = 30;  // 10 m/s
    hold("Vertical", 1, 8);
    EXPECT_GT(car->speed, 25);
    EXPECT_LT(car->speed, 33);
}

TEST_F(VehicleDriveTest, WithoutDriverControlItIgnoresThePlayer) {
    car->driverControl = false;
    hold("Vertical", 1, 2);
    EXPECT_EQ(car->throttleInput, 0);
    EXPECT_LT(car->speed, 0.5f);
}

TEST_F(VehicleDriveTest, ClimbsASlopeInTheCrawlingGear) {
    respawn(Vec3(0.0f), 15);
    car->automaticGear = false;
    car->currentGear = 0;
    hold("Vertical", 1, 4);
    EXPECT_GT(position().y, 4);                           // well up the ramp
    EXPECT_GT(v.root->transform().eulerAngles().x, 300);  // nose up along it
}

TEST_F(VehicleDriveTest, ComposesTheBodyDrag) {
    car->extraDrag = 0.5f;
    car->wheelDrag = {0.45f, 0.45f, 0, 0};
    rt.frame(kFrame);
    EXPECT_NEAR(v.body->drag(), 1.4f, 1e-4);  // standing still: no acceleration term
    hold("Vertical", 1, 0.5f);
    EXPECT_GT(car->forwardAcceleration, 0);
    EXPECT_NEAR(v.body->drag(), std::clamp(car->forwardAcceleration / 50, 0.0f, 1.0f) + 1.4f, 1e-4);
}

TEST_F(VehicleDriveTest, OnItsSideItStaysThere) {
    respawn({0, 0, 95});
    hold("Vertical", 1, 4);
    const float roll = v.root->transform().eulerAngles().z;
    EXPECT_GT(roll, 60);
    EXPECT_LT(roll, 120);
}

// The on-screen controls, by steering method.
class VehicleTouchTest : public VehicleDriveTest {
  protected:
    void SetUp() override {
        VehicleDriveTest::SetUp();
        auto control = [this](const char* name) {
            return Ref<HudControl>(&rt.createObject(name).addComponent<HudControl>());
        };
        car->gasPedal = control("Gas");
        car->brakePedal = control("Brake");
        car->leftButton = control("Left");
        car->rightButton = control("Right");
        car->handbrakeButton = control("Handbrake");
        car->boostButton = control("Boost");
        car->steeringWheel = control("Wheel");
    }
};

TEST_F(VehicleTouchTest, SteeringFollowsTheChosenMethod) {
    struct Case {
        const char* name;
        bool tilt, wheel;
        float expected;
    };
    // Right arrow held, the device tilted left, the wheel dragged a little right: each method
    // reads only its own control.
    const Case cases[] = {
        {"buttons", false, false, 1},
        {"tilt", true, false, -0.5f},
        {"wheel", false, true, 0.5f},
    };
    input().setAcceleration({-0.25f, 0, 0});
    car->tiltSensitivity = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car->tiltSteering = c.tilt;
        car->steeringWheelControl = c.wheel;
        rt.frame(kFrame);  // the method's own controls show
        car->rightButton->press();
        car->steeringWheel->press();
        input().pressPointer({1000, 300});
        rt.runFrames(test::framesFor(0.5f, kFrame), kFrame);
        input().movePointer({1000 + 1920 * 0.06f, 300});  // half of full lock
        rt.frame(kFrame);
        EXPECT_NEAR(car->steerInput, c.expected, 1e-3);
        car->rightButton->release();
        car->steeringWheel->release();
        input().releasePointer();
        rt.runFrames(test::framesFor(0.5f, kFrame), kFrame);
    }
}

// The arrows and the wheel share a corner of the screen: only the chosen method's controls show,
// and only the vehicle the player drives decides.
TEST_F(VehicleTouchTest, OnlyTheChosenMethodsSteeringControlsShow) {
    struct Case {
        const char* name;
        bool tilt, wheel;
        bool arrows, wheelShown;
    };
    const Case cases[] = {
        {"buttons", false, false, true, false},
        {"wheel", false, true, false, true},
        {"tilt", true, false, false, false},
        {"tilt wins over the wheel", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car->tiltSteering = c.tilt;
        car->steeringWheelControl = c.wheel;
        rt.frame(kFrame);
        EXPECT_EQ(car->leftButton->gameObject().activeSelf(), c.arrows);
        EXPECT_EQ(car->rightButton->gameObject().activeSelf(), c.arrows);
        EXPECT_EQ(car->steeringWheel->gameObject().activeSelf(), c.wheelShown);
        EXPECT_TRUE(car->gasPedal->gameObject().activeSelf());
    }
    car->driverControl = false;
    car->tiltSteering = false;
    car->steeringWheelControl = true;
    rt.frame(kFrame);
    EXPECT_FALSE(car->steeringWheel->gameObject().activeSelf());
}

TEST_F(VehicleTouchTest, PedalsDriveOnlyWithTouchControl) {
    car->gasPedal->press();
    rt.runFrames(test::framesFor(1, kFrame), kFrame);
    EXPECT_FLOAT_EQ(car->throttleInput, 1);
    car->touchControl = false;
    rt.frame(kFrame);
    EXPECT_EQ(car->throttleInput, 0);
    car->touchControl = true;
    car->gasPedal->release();
    car->brakePedal->press();
    car->handbrakeButton->press();
    rt.runFrames(test::framesFor(1, kFrame), kFrame);
    EXPECT_FLOAT_EQ(car->throttleInput, -1);
    EXPECT_TRUE(car->handbrake);
    EXPECT_GT(v.wheel(VehicleController::RearLeft)->brakeTorque,
              v.wheel(VehicleController::FrontLeft)->brakeTorque);
}

}  // namespace
}  // namespace offroad
