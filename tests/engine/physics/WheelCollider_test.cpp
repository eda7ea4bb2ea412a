/*
 * Drives a four-wheeled car over flat ground and tilted slabs and checks how its wheel colliders
 * carry, push, brake and steer it. A test builds the ground, puts the car just above it and runs
 * some steps, so that the springs settle before torque, brake or steering is applied. The outcome
 * is then read from the body's position and speed and from each wheel's rpm and ground contact.
 * The inputs stay set on the wheels between steps until a test changes them, and the last test
 * reads a wheel from a scene file instead.
 */
#include "engine/physics/WheelCollider.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace offroad {
namespace {

using test::PhysicsTest;

class WheelColliderTest : public PhysicsTest {
  protected:
    // A 1200 kg car facing +z on four wheels of radius 0.4: front left, front right, rear left,
    // rear right.
    struct Car {
        Rigidbody* body = nullptr;
        std::array<WheelCollider*, 4> wheels{};

        void drive(float torque) {
            for (WheelCollider* w : wheels)
                w->motorTorque = torque;
        }
        void brake(float torque) {
            for (WheelCollider* w : wheels)
                w->brakeTorque = torque;
        }
        // Wheels 0 and 1 are the front pair, so the rear ones keep pointing straight ahead.
        void steer(float degrees) { wheels[0]->steerAngle = wheels[1]->steerAngle = degrees; }
        // The velocity projected on the way the car faces: negative when it rolls backwards, and
        // unaffected by sideways sliding.
        float forwardSpeed() const {
            return glm::dot(body->velocity(), body->transform().forward());
        }
    };

    Car car(const Vec3& position, const Vec3& eulerDegrees = Vec3(0.0f)) {
        Car c;
        GameObject& o = rt.createObject("Car");
        o.transform().setPosition(position);
        o.transform().setEulerAngles(eulerDegrees);
        o.addComponent<BoxCollider>().setSize({1.8f, 0.5f, 4.0f});
        c.body = &o.addComponent<Rigidbody>();
        c.body->setMass(1200);
        c.body->setCenterOfMass({0, -0.3f, 0});
        // Rest points relative to the body's centre: 0.2 below it, 0.9 to each side and 1.4 ahead
        // or behind. The order fixes the wheel indices that steer() relies on.
        const Vec3 places[] = {
            {-0.9f, -0.2f, 1.4f}, {0.9f, -0.2f, 1.4f}, {-0.9f, -0.2f, -1.4f}, {0.9f, -0.2f, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            // The wheel is a child of the car and gets no Rigidbody of its own; the car's body is
            // the one it has to push.
            GameObject& w = rt.createObject("Wheel" + std::to_string(i), &o.transform());
            w.transform().setLocalPosition(places[i]);
            c.wheels[static_cast<std::size_t>(i)] = &w.addComponent<WheelCollider>();
            c.wheels[static_cast<std::size_t>(i)]->radius = 0.4f;
        }
        return c;
    }

    // A static slab tilted up towards +z by `degrees`, its top surface through the origin.
    void slope(float degrees, float friction = Collider::kDefaultFriction) {
        GameObject& g = rt.createObject("Slope");
        // The rotation must be set first, because the next line reads it. The slab is 1 thick, so
        // moving its centre 0.5 along its own tilted down axis brings the top surface to the
        // origin.
        g.transform().setEulerAngles({-degrees, 0, 0});
        g.transform().setPosition(g.transform().rotation() * Vec3(0, -0.5f, 0));
        auto& box = g.addComponent<BoxCollider>();
        box.setSize({100, 1, 200});
        box.setFriction(friction);
    }
};

TEST_F(WheelColliderTest, ACarStandsOnItsSprings) {
    ground();
    Car c = car({0, 1.2f, 0});
    steps(150);
    for (WheelCollider* w : c.wheels) {
        EXPECT_TRUE(w->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        // A quarter of the weight is 1200 × 9.81 / 4 = 2943 N; the tolerance of 150 N is about a
        // twentieth of that.
        EXPECT_NEAR(hit.force, 1200 * 9.81f / 4, 150.0f) << "each wheel carries a quarter";
        Vec3 position;
        Quat rotation;
        w->getWorldPose(position, rotation);
        EXPECT_NEAR(position.y, 0.4f, 0.01f) << "the wheel sits on the ground";
    }
    EXPECT_LT(glm::length(c.body->velocity()), 0.01f);
    // Spring 35000, relaxed half way down a travel of 0.3: a quarter of the car compresses it
    // a further 0.084, so the wheel centres hang 0.066 below their rest points.
    EXPECT_NEAR(c.body->position().y, 0.4f + 0.2f + 0.066f, 0.01f);
}

TEST_F(WheelColliderTest, WheelsTurnForwardsAndBackwards) {
    ground();
    Car c = car({0, 0.7f, 0});
    steps(50);
    c.drive(300);
    steps(150);
    EXPECT_GT(c.forwardSpeed(), 3.0f);
    // At 3 m/s a wheel of radius 0.4 turns at 7.5 rad/s, about 72 rpm. A spinning wheel would show
    // far more than the 15 rpm allowed.
    for (WheelCollider* w : c.wheels) {
        EXPECT_GT(w->rpm(), 0.0f);
        // Rolling, not spinning: revolutions match the ground speed.
        EXPECT_NEAR(w->rpm(), c.forwardSpeed() / 0.4f * 60 / (2 * glm::pi<float>()), 15.0f);
    }
    // Twice the torque for more steps, since the car must lose its forward speed before it can
    // gather speed backwards.
    c.drive(-600);
    steps(250);
    EXPECT_LT(c.forwardSpeed(), -3.0f);
    for (WheelCollider* w : c.wheels)
        EXPECT_LT(w->rpm(), 0.0f);
    EXPECT_NEAR(c.body->position().x, 0.0f, 0.1f) << "straight, no drift";
}

TEST_F(WheelColliderTest, InTheAirTheWheelsHangAndFindNoGround) {
    ground();
    Car c = car({0, 0.7f, 0});
    steps(50);
    c.body->setPosition({0, 20, 0});
    // One step is enough for the wheels to look for the ground again from the new place and give
    // up the contact they had.
    steps(1);
    for (WheelCollider* w : c.wheels) {
        EXPECT_FALSE(w->isGrounded());
        WheelHit hit;
        EXPECT_FALSE(w->getGroundHit(hit));
        Vec3 position;
        Quat rotation;
        w->getWorldPose(position, rotation);
        // The wheel hangs a whole suspension travel of 0.3 below its mounting point, as nothing
        // pushes it up.
        EXPECT_NEAR(position.y, w->transform().position().y - 0.3f, 1e-3f) << "fully extended";
    }
    c.drive(200);
    steps(10);
    EXPECT_GT(c.wheels[0]->rpm(), 0.0f) << "the engine spins a wheel in the air";
    c.drive(0);
    c.brake(5000);
    steps(2);
    // The comparison is exact: a brake far stronger than needed must bring the wheel to rest, not
    // make it turn the other way.
    EXPECT_EQ(c.wheels[0]->rpm(), 0.0f) << "and the brake stops it";
}

TEST_F(WheelColliderTest, BrakesHoldACarOnASlope) {
    slope(20);
    // The car is pitched by the slab's own angle so that all four wheels meet it together.
    Car c = car({0, 1.0f, 0}, {-20, 0, 0});
    c.brake(3000);
    steps(100);
    // The place is noted after 100 steps, once the drop and the settling of the springs are over,
    // so the limit of 0.02 measures creep alone.
    const Vec3 parked = c.body->position();
    steps(150);
    EXPECT_LT(glm::length(c.body->position() - parked), 0.02f);
    c.brake(0);
    steps(150);
    EXPECT_LT(c.body->position().z, parked.z - 1.0f) << "let go, it rolls back down";
}

TEST_F(WheelColliderTest, ACarSlidesDownASlopeTooSteepForItsGrip) {
    slope(40, 0.45f);  // grip 0.75 of an ordinary surface, below tan 40° = 0.84
    Car c = car({0, 1.0f, 0}, {-40, 0, 0});
    c.brake(20000);
    steps(200);
    // The slab rises towards +z, so sliding down shows as a negative z.
    EXPECT_LT(c.body->position().z, -2.0f);
    for (WheelCollider* w : c.wheels)
        EXPECT_NEAR(w->rpm(), 0.0f, 1.0f) << "locked wheels slide";
}

// The ground's material names its surface; a wheel may be given another (in water, "wet").
TEST_F(WheelColliderTest, TheSurfaceSetsTheGripAndTheRollingResistance) {
    // On 25 degrees a car needs a grip of tan 25° = 0.47 to stay: rock with 1.1 holds it, ice and
    // wet with 0.3 do not. The last case names no surface at all and must hold like ordinary
    // ground.
    SurfaceTable surfaces;
    surfaces.set({"rock", 1.1f, 0.01f});
    surfaces.set({"ice", 0.3f, 0.01f});
    surfaces.set({"sand", 0.7f, 0.15f});
    surfaces.set({"wet", 0.3f, 0.02f});
    struct Case {
        const char* ground;
        const char* wheels;  // the wheels' own surface, or empty
        bool holdsOn25Degrees;
    } cases[] = {{"rock", "", true}, {"ice", "", false}, {"rock", "wet", false}, {"", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ground) + " / " + c.wheels);
        // The previous slab and car have to go first, or the search for "Slope" below could find
        // the old slab.
        rt.unloadSceneObjects();
        world().setSurfaces(surfaces);
        slope(25);
        rt.find("Slope")->getComponent<BoxCollider>()->setMaterial(c.ground);
        Car parked = car({0, 1.0f, 0}, {-25, 0, 0});
        for (WheelCollider* w : parked.wheels)
            w->surfaceOverride = c.wheels;
        parked.brake(20000);
        // The first 150 steps let the car drop and settle. The next 100 decide: moving less than
        // 0.05 counts as holding, and that must match the case in both directions.
        steps(150);
        const float z = parked.body->position().z;
        steps(100);
        EXPECT_EQ(std::abs(parked.body->position().z - z) < 0.05f, c.holdsOn25Degrees);
    }

    // Coasting from 10 m/s, sand holds the wheels back far harder than rock.
    float coasted[2] = {};
    const char* grounds[] = {"rock", "sand"};
    for (int i = 0; i < 2; ++i) {
        rt.unloadSceneObjects();
        world().setSurfaces(surfaces);
        slope(0);
        rt.find("Slope")->getComponent<BoxCollider>()->setMaterial(grounds[i]);
        Car rolling = car({0, 1.0f, 0});
        // The car settles on its springs before it is given its speed, so that both runs start
        // alike.
        steps(50);
        rolling.body->setVelocity({0, 0, 10});
        steps(150);
        coasted[i] = rolling.body->position().z;
    }
    EXPECT_LT(coasted[1], coasted[0] - 5.0f) << "rock " << coasted[0] << ", sand " << coasted[1];
}

TEST_F(WheelColliderTest, ACarClimbsAModerateSlope) {
    slope(15);
    Car c = car({0, 1.0f, 0}, {-15, 0, 0});
    c.drive(500);
    steps(200);
    EXPECT_GT(c.body->position().z, 3.0f);
    EXPECT_GT(c.forwardSpeed(), 1.0f);
}

TEST_F(WheelColliderTest, SteeringTurnsTheCarRight) {
    ground();
    Car c = car({0, 0.7f, 0});
    steps(50);
    c.drive(300);
    c.steer(20);
    steps(200);
    EXPECT_GT(c.body->position().x, 1.0f);
    const float yaw = c.body->transform().eulerAngles().y;
    // The lower bound asks for a real turn to the right, and the upper one rules out a left turn
    // given as, say, 350 degrees instead of -10.
    EXPECT_GT(yaw, 10.0f);
    EXPECT_LT(yaw, 180.0f);
}

TEST_F(WheelColliderTest, WithoutGripTheWheelsSpinAndTheCarStaysStuck) {
    GameObject& ice = ground();
    ice.getComponent<BoxCollider>()->setFriction(0.0f);
    Car c = car({0, 0.7f, 0});
    steps(50);
    c.drive(300);
    steps(100);
    EXPECT_LT(std::abs(c.body->position().z), 0.05f);
    // The wheels must turn fast while the car stands still; without this, an engine that does
    // nothing would pass too.
    EXPECT_GT(c.wheels[0]->rpm(), 500.0f);
    WheelHit hit;
    ASSERT_TRUE(c.wheels[0]->getGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 1.0f);
}

TEST_F(WheelColliderTest, SceneFilesSetTheWheel) {
    SceneLoader(rt, ".").loadText(R"({"objects": [{"name": "Wheel", "components": [
        {"type": "WheelCollider", "center": [0, 0.1, 0], "radius": 0.6,
         "suspensionDistance": 0.25, "spring": 50000, "damper": 3000, "targetPosition": 0.3,
         "mass": 40, "wheelDampingRate": 1, "forwardFriction": 1.2, "sidewaysFriction": 0.9,
         "forceAppPointDistance": 0.2, "motorTorque": 10, "brakeTorque": 20,
         "steerAngle": 15}]}]})",
                                  "wheel.json");
    auto* w = rt.find("Wheel")->getComponent<WheelCollider>();
    EXPECT_EQ(w->center, Vec3(0, 0.1f, 0));
    EXPECT_FLOAT_EQ(w->radius, 0.6f);
    EXPECT_FLOAT_EQ(w->suspensionDistance, 0.25f);
    EXPECT_FLOAT_EQ(w->spring, 50000);
    EXPECT_FLOAT_EQ(w->damper, 3000);
    EXPECT_FLOAT_EQ(w->targetPosition, 0.3f);
    EXPECT_FLOAT_EQ(w->mass, 40);
    EXPECT_FLOAT_EQ(w->sidewaysFriction, 0.9f);
    EXPECT_FLOAT_EQ(w->steerAngle, 15);
    // The wheel has no body above it and no ground below. Stepping must cope with that and leave
    // it without a contact.
    steps(2);
    EXPECT_EQ(w->attachedRigidbody(), nullptr);
    EXPECT_FALSE(w->isGrounded());
}

}  // namespace
}  // namespace offroad
