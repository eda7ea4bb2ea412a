/*
 * Checks how a body turns settings, forces and pose changes into motion, mostly by running a few
 * fixed steps and comparing with values worked out by hand. Forces are gathered when added and
 * take effect in the next step, so the tests add a push, step, and only then read the velocity.
 * Gravity is often switched off to leave a single cause of motion. Cases that share a world
 * destroy their body, while the fast round gets a new runtime per case. The last test loads the
 * same settings from scene text and copies them to a second object.
 */
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistration.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace offroad {
namespace {

using test::PhysicsTest;

class RigidbodyTest : public PhysicsTest {};

// With velocity updated first, n steps drop the body by g * kStep² * n(n + 1) / 2, which is the
// exact fall plus 0.5 * g * t * kStep. After 100 steps t is 2 s: the exact height is 80.38 and the
// body is near 80.18, at the lower bound. The extra 1e-3 absorbs float rounding.
TEST_F(RigidbodyTest, FreeFallFollowsTheAnalyticCurve) {
    Rigidbody& body = box("Stone", {0, 100, 0});
    const float g = 9.81f;
    for (int n = 1; n <= 100; ++n) {
        steps(1);
        const float t = n * kStep;
        ASSERT_NEAR(body.velocity().y, -g * t, 1e-3f) << "after " << n << " steps";
        // The step integrates velocity first, so the body leads the exact curve by at most
        // half a step's worth of speed.
        const float exact = 100.0f - 0.5f * g * t * t;
        ASSERT_LE(body.position().y, exact + 1e-3f);
        ASSERT_GE(body.position().y, exact - 0.5f * g * t * kStep - 1e-3f);
    }
    EXPECT_NEAR(body.velocity().x, 0.0f, 1e-6f);
}

TEST_F(RigidbodyTest, GravityFollowsTheWorldAndTheBodysSwitch) {
    Rigidbody& floating = box("Balloon", {0, 10, 0});
    floating.setUseGravity(false);
    Rigidbody& falling = box("Stone", {5, 10, 0});
    world().setGravity({0, -2, 0});
    // Fifty steps are one second, so a gravity of 2 gives a speed of 2. The balloon reaches the
    // same speed only in the second half, counted from when its switch is turned on.
    steps(50);
    EXPECT_FLOAT_EQ(floating.position().y, 10.0f);
    EXPECT_NEAR(falling.velocity().y, -2.0f, 1e-3f);
    floating.setUseGravity(true);
    steps(50);
    EXPECT_NEAR(floating.velocity().y, -2.0f, 1e-3f);
}

// After 30 steps the body falls at about 5.9 m/s, and that speed must not survive the time spent
// kinematic. From rest, one step drops it by 9.81 * 0.02 * 0.02 = 0.0039; with the old speed it
// would drop by about 0.12.
TEST_F(RigidbodyTest, SwitchingKinematicKeepsThePoseAndStartsAtRest) {
    Rigidbody& body = box("Crate", {0, 50, 0});
    steps(30);
    const Vec3 pose = body.position();
    body.setKinematic(true);
    steps(30);
    EXPECT_EQ(body.position(), pose) << "a kinematic body stays put";
    body.setKinematic(false);
    EXPECT_EQ(body.velocity(), Vec3(0.0f));
    steps(1);
    EXPECT_NEAR(body.position().y, pose.y - 9.81f * kStep * kStep, 1e-4f)
        << "it falls again from rest, from where it was";
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    ground();
    Rigidbody& pusher = box("Pusher", {-3, 0.5f, 0}, 1.0f, {1, 1, 1});
    pusher.setKinematic(true);
    Rigidbody& crate = box("Crate", {0, 0.5f, 0});
    steps(5);
    // The pusher moves 60 * 0.05 = 3, from x = -3 to 0. The two unit boxes touch when it reaches
    // -1, so the last unit of travel should carry the crate to about x = 1. One step follows every
    // move, so the body takes the path in small pieces instead of one jump.
    for (int i = 0; i < 60; ++i) {
        pusher.transform().translate({0.05f, 0, 0}, true);
        steps(1);
    }
    EXPECT_NEAR(pusher.position().x, 0.0f, 1e-4f);
    EXPECT_GT(crate.position().x, 0.9f) << "the crate was shoved along";
}

// After the jump to x = 50 the step still adds 1 * 0.02 of travel, hence 50.02. Setting the
// transform directly must behave like setting the body's position: the pose changes and the
// velocity stays.
TEST_F(RigidbodyTest, TeleportMovesTheBodyAndKeepsItsVelocity) {
    Rigidbody& body = box("Stone", {0, 100, 0});
    body.setUseGravity(false);
    body.setVelocity({1, 0, 0});
    steps(1);
    body.setPosition({50, 20, 0});
    steps(1);
    EXPECT_NEAR(body.position().x, 50.0f + kStep, 1e-4f);
    EXPECT_NEAR(body.position().y, 20.0f, 1e-4f);
    body.transform().setPosition({0, 0, 9});
    steps(1);
    EXPECT_NEAR(body.position().z, 9.0f, 1e-4f) << "moving the transform teleports too";
    EXPECT_NEAR(body.velocity().x, 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, FrozenAxesHold) {
    Rigidbody& body = box("Truck", {0, 10, 0});
    // Freeze position x and z: the body may settle vertically and turn, not drive away.
    body.setConstraints(RigidbodyConstraints::FreezePositionX |
                        RigidbodyConstraints::FreezePositionZ);
    // The combined mask is compared with the plain number because scene text stores it that way;
    // the scene test below uses the same 10.
    EXPECT_EQ(body.constraints(), 10);
    body.setVelocity({5, 0, 5});
    body.addForce({100, 0, -100}, ForceMode::Impulse);
    body.addTorque({0, 10, 0}, ForceMode::Impulse);
    steps(20);
    EXPECT_FLOAT_EQ(body.position().x, 0.0f);
    EXPECT_FLOAT_EQ(body.position().z, 0.0f);
    EXPECT_LT(body.position().y, 10.0f);
    EXPECT_GT(std::abs(body.angularVelocity().y), 1.0f);

    // The new mask replaces the old one, so x and z are free again while height and turning are
    // held. The body is already falling and spinning at this point, so the freeze has to stop
    // motion in progress as well as the new torque.
    body.setConstraints(RigidbodyConstraints::FreezeRotation |
                        RigidbodyConstraints::FreezePositionY);
    body.addTorque({10, 10, 10}, ForceMode::Impulse);
    const Quat turned = body.rotation();
    const float height = body.position().y;
    steps(10);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is what must be 1.
    EXPECT_NEAR(glm::abs(glm::dot(body.rotation(), turned)), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(body.position().y, height);
}

TEST_F(RigidbodyTest, DragDampsVelocityEveryStep) {
    struct Case {
        float drag;
        float expected;  // speed after one step from 10
    } cases[] = {{0.0f, 10.0f}, {1.0f, 9.8f}, {2.5f, 9.5f}, {50.0f, 0.0f}, {80.0f, 0.0f}};
    for (const Case& c : cases) {
        Runtime& runtime = rt;
        GameObject& o = runtime.createObject("Drag");
        o.transform().setPosition({c.drag * 10, 0, 0});
        Rigidbody& body = o.addComponent<Rigidbody>();
        body.setUseGravity(false);
        body.setDrag(c.drag);
        body.setVelocity({0, 0, 10});
        steps(1);
        EXPECT_NEAR(body.velocity().z, c.expected, 1e-4f) << "drag " << c.drag;
        runtime.destroy(o);
    }
}

// Force and Acceleration are spread over the step, while Impulse and VelocityChange act in full;
// only Force and Impulse are divided by the mass. A push of 10 on mass 2 therefore gives 0.1, 0.2,
// 5 and 10.
TEST_F(RigidbodyTest, ForceModesChangeVelocityAsTheyPromise) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity after one step of a push of 10 on a body of mass 2
    } cases[] = {{ForceMode::Force, 10.0f / 2 * kStep},
                 {ForceMode::Acceleration, 10.0f * kStep},
                 {ForceMode::Impulse, 10.0f / 2},
                 {ForceMode::VelocityChange, 10.0f}};
    for (const Case& c : cases) {
        Rigidbody& body = box("Pushed", {0, 0, 0}, 2.0f);
        body.setUseGravity(false);
        body.addForce({10, 0, 0}, c.mode);
        EXPECT_EQ(body.velocity(), Vec3(0.0f)) << "nothing happens before the step";
        steps(1);
        EXPECT_NEAR(body.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        steps(1);
        EXPECT_NEAR(body.velocity().x, c.expected, 1e-4f) << "a push acts in one step only";
        // The next case puts its body at the same point, so the old one is destroyed and a step is
        // run before that.
        rt.destroy(body.gameObject());
        steps(1);
    }
}

TEST_F(RigidbodyTest, ForceAtAPointOffTheCentreTurnsTheBody) {
    Rigidbody& body = box("Plank", {0, 0, 0}, 1.0f, {4, 0.2f, 0.2f});
    body.setUseGravity(false);
    // The arm (2, 0, 0) crossed with the push (0, 1, 0) gives a torque about +z only. The centre
    // still gains the full 1 / mass = 1 of upward speed, as if pushed through the middle.
    body.addForceAtPosition({0, 1, 0}, {2, 0, 0}, ForceMode::Impulse);
    steps(1);
    EXPECT_NEAR(body.velocity().y, 1.0f, 1e-4f);
    EXPECT_GT(body.angularVelocity().z, 0.1f) << "lifting the right end turns it about +z";
    EXPECT_NEAR(body.angularVelocity().x, 0.0f, 1e-4f);
}

// A component that pushes its body from the frame callback, scaled by the frame time.
class FramePusher : public Component {
    OFFROAD_COMPONENT(FramePusher)
  public:
    void update() override {
        // The impulse follows the frame time: 2 for a full frame of 0.02 s and 1 for half a frame.
        getComponent<Rigidbody>()->addForce({0, 0, 100.0f * runtime().clock().deltaTime()},
                                            ForceMode::Impulse);
    }
};
OFFROAD_REGISTER(FramePusher, Component) {}

TEST_F(RigidbodyTest, ForcesAddedInFrameCallbacksActInTheNextStep) {
    Rigidbody& body = box("Pushed", {0, 0, 0});
    body.setUseGravity(false);
    body.gameObject().addComponent<FramePusher>();
    // Within a frame the fixed step comes before update, so a push waits for the next step. The
    // second frame applies the first push of 2 and queues another. The first half frame has no
    // step and queues 1 more, so the step in the second half frame adds 2 + 1 and the speed
    // becomes 5.
    rt.frame(kStep);  // the step ran before the first push
    EXPECT_EQ(body.velocity().z, 0.0f);
    rt.frame(kStep);
    EXPECT_NEAR(body.velocity().z, 2.0f, 1e-4f);
    // Half frames: the step of the second one carries the pushes of both frames before it.
    rt.frame(kStep / 2);
    EXPECT_NEAR(body.velocity().z, 2.0f, 1e-4f);
    rt.frame(kStep / 2);
    EXPECT_NEAR(body.velocity().z, 2.0f + 2.0f + 1.0f, 1e-4f);
}

// The strength is force * (1 - distance / radius): at 2.5 of 10 it is 100 * 0.75 = 75.
// VelocityChange leaves the mass out, so the expected numbers are speeds. At the exact centre
// there is no direction to push in, and up is used instead.
TEST_F(RigidbodyTest, ExplosionFallsLinearlyToNothingAtTheRadius) {
    struct Case {
        Vec3 offset;  // of the body from the centre
        float expected;
        Vec3 direction;
    } cases[] = {
        {{0, 0, 0}, 100.0f, {0, 1, 0}},  // right at the centre it is thrown straight up
        {{5, 0, 0}, 50.0f, {1, 0, 0}},   // half way: half the force
        {{0, 0, -2.5f}, 75.0f, {0, 0, -1}},
        {{10, 0, 0}, 0.0f, {1, 0, 0}},  // at the radius: nothing
        {{0, 12, 0}, 0.0f, {0, 1, 0}},  // beyond: nothing
    };
    const Vec3 centre{0, 50, 0};
    for (const Case& c : cases) {
        Rigidbody& body = box("Shard", centre + c.offset);
        body.setUseGravity(false);
        body.addExplosionForce(100.0f, centre, 10.0f, 0.0f, ForceMode::VelocityChange);
        steps(1);
        EXPECT_NEAR(glm::length(body.velocity()), c.expected, 1e-3f) << c.offset.x;
        // A zero velocity cannot be normalised, so the direction is checked only where a push is
        // expected.
        if (c.expected > 0) {
            EXPECT_NEAR(glm::dot(glm::normalize(body.velocity()), c.direction), 1.0f, 1e-5f);
        }
        rt.destroy(body.gameObject());
        steps(1);
    }
}

// The modifier moves only the point the push seems to come from, here to (0, -5, 0). The direction
// to the body is then (5, 5, 0), about 35.4 on each axis, while the strength still uses the true
// distance of 5 and stays at 50.
TEST_F(RigidbodyTest, ExplosionUpwardsModifierLiftsTheThrow) {
    Rigidbody& body = box("Shard", {5, 0, 0});
    body.setUseGravity(false);
    body.addExplosionForce(100.0f, {0, 0, 0}, 10.0f, 5.0f, ForceMode::VelocityChange);
    steps(1);
    const Vec3 v = body.velocity();
    EXPECT_NEAR(glm::length(v), 50.0f, 1e-3f) << "the falloff keeps the true distance";
    EXPECT_NEAR(v.x, v.y, 1e-3f) << "pushed from 5 below the centre: 45 degrees up";
}

TEST_F(RigidbodyTest, ContinuousForceExplosionScalesWithTheStep) {
    Rigidbody& body = box("Shard", {3, 0, 0}, 2.0f);
    body.setUseGravity(false);
    body.addExplosionForce(1000.0f, {0, 0, 0}, 6.0f);
    steps(1);
    // Half the radius halves the force, and the default mode treats the rest as a force over one
    // step: 1000 * 0.5 / 2 * 0.02 = 5.
    EXPECT_NEAR(body.velocity().x, 1000.0f * 0.5f / 2.0f * kStep, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicBodiesIgnoreForces) {
    Rigidbody& body = box("Rock", {0, 5, 0});
    body.setKinematic(true);
    body.addForce({0, 1000, 0}, ForceMode::Impulse);
    body.addExplosionForce(1000, {0, 0, 0}, 20);
    steps(3);
    EXPECT_EQ(body.position(), Vec3(0, 5, 0));
    body.setKinematic(false);
    // One step of gravity gives only about -0.2, so a stored impulse of 1000 would show clearly as
    // upward speed.
    steps(1);
    EXPECT_LT(body.velocity().y, 0.0f) << "forces from its kinematic time are gone";
}

// Equal boxes centred at x = 0 and x = 2 balance at x = 1. Setting the centre by hand replaces
// that value and switches the automatic mode off. The object sits unrotated at the origin, so
// local and world centres agree.
TEST_F(RigidbodyTest, CentreOfMassComesFromTheCollidersUnlessSet) {
    GameObject& o = rt.createObject("Hammer");
    o.addComponent<BoxCollider>().setSize({1, 1, 1});
    auto& head = o.addComponent<BoxCollider>();
    head.setSize({1, 1, 1});
    head.setCenter({2, 0, 0});
    Rigidbody& body = o.addComponent<Rigidbody>();
    body.setUseGravity(false);
    steps(1);
    EXPECT_NEAR(body.centerOfMass().x, 1.0f, 1e-4f) << "two equal boxes balance in the middle";
    body.setCenterOfMass({0, -0.5f, 0});
    steps(1);
    EXPECT_NEAR(body.centerOfMass().y, -0.5f, 1e-4f);
    EXPECT_NEAR(body.worldCenterOfMass().y, -0.5f, 1e-4f);
    EXPECT_FALSE(body.automaticCenterOfMass());
}

TEST_F(RigidbodyTest, DeactivatedBodyLeavesTheWorldAndComesBack) {
    ground();
    Rigidbody& body = box("Crate", {0, 5, 0});
    steps(10);
    body.gameObject().setActive(false);
    const Vec3 stopped = body.position();
    steps(10);
    EXPECT_EQ(body.position(), stopped);
    body.gameObject().setActive(true);
    // Less than 4.3 of height is left above the resting position, under a second of falling, so
    // 100 steps leave time to settle.
    steps(100);
    EXPECT_NEAR(body.position().y, 0.5f, 0.02f) << "back in the world it lands on the ground";
}

TEST_F(RigidbodyTest, RestingBodiesFallAsleepAndWakeWhenPushed) {
    ground();
    Rigidbody& body = box("Crate", {0, 0.5f, 0});
    // Four seconds at rest are enough for the body to fall asleep. The push must wake it by
    // itself, since nothing else touches the body afterwards.
    steps(200);
    EXPECT_TRUE(body.isSleeping());
    body.addForce({0, 0, 5}, ForceMode::VelocityChange);
    steps(1);
    EXPECT_FALSE(body.isSleeping());
    EXPECT_GT(body.velocity().z, 1.0f);
}

// A round fired across a vehicle: at 800 m/s it covers 16 m in a step, eight times the
// vehicle's width, so only a swept round can meet it.
TEST_F(RigidbodyTest, ContinuousDetectionStopsAFastRoundAtTheBodyItMeets) {
    struct Case {
        const char* name;
        CollisionDetectionMode mode;
        bool targetMoves;
        bool stopped;
    };
    // In the first step the round goes from x = -7 to 9, while the parked vehicle fills x = -1 to
    // 1. Neither end of that move overlaps it, so the discrete round passes.
    const Case cases[] = {
        {"discrete, parked vehicle", CollisionDetectionMode::Discrete, false, false},
        {"continuous, parked vehicle", CollisionDetectionMode::Continuous, false, true},
        {"continuous, vehicle crossing", CollisionDetectionMode::Continuous, true, true},
    };
    for (const Case& c : cases) {
        Runtime fresh;
        fresh.clock().setFixedDeltaTime(kStep);
        GameObject& truck = fresh.createObject("Truck");
        truck.transform().setPosition({0, 1, 0});
        truck.addComponent<BoxCollider>().setSize({2.0f, 1.5f, 4.0f});
        Rigidbody& truckBody = truck.addComponent<Rigidbody>();
        truckBody.setMass(5000.0f);
        truckBody.setUseGravity(false);
        if (c.targetMoves) truckBody.setVelocity({0, 0, 15.0f});

        GameObject& round = fresh.createObject("Round");
        round.transform().setPosition({-7.0f, 1.0f, c.targetMoves ? 0.3f : 0.0f});
        round.addComponent<SphereCollider>().setRadius(0.02f);
        Rigidbody& roundBody = round.addComponent<Rigidbody>();
        roundBody.setMass(0.01f);
        roundBody.setUseGravity(false);
        roundBody.setCollisionDetectionMode(c.mode);
        roundBody.setVelocity({800.0f, 0, 0});

        fresh.runFrames(3, kStep);
        // The far side is measured from where the vehicle is now, since the hit may have moved it.
        const float farSide = truck.transform().position().x + 1.0f;
        EXPECT_EQ(round.transform().position().x < farSide, c.stopped)
            << c.name << ": the round is at x = " << round.transform().position().x;
    }
}

// The values are chosen to differ from one another, so a field read into the wrong setting is
// noticed. The body is kinematic, so the step run after copying does not move it.
TEST_F(RigidbodyTest, SceneFilesSetEveryField) {
    SceneLoader(rt, ".").loadText(R"({"objects": [{"name": "Crate", "position": [0, 3, 0],
        "components": [
          {"type": "Rigidbody", "mass": 7, "drag": 0.5, "angularDrag": 2, "useGravity": false,
           "isKinematic": true, "constraints": 10, "collisionDetectionMode": 1,
           "centerOfMass": [0, -1, 0]},
          {"type": "SphereCollider", "radius": 2, "center": [0, 1, 0], "isTrigger": true,
           "friction": 0.2, "bounciness": 0.5}]}]})",
                                  "crate.json");
    Rigidbody* body = rt.find("Crate")->getComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 7);
    EXPECT_FLOAT_EQ(body->drag(), 0.5f);
    EXPECT_FLOAT_EQ(body->angularDrag(), 2);
    EXPECT_FALSE(body->useGravity());
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->constraints(), 10);
    EXPECT_EQ(body->collisionDetectionMode(), CollisionDetectionMode::Continuous);
    EXPECT_FALSE(body->automaticCenterOfMass());
    auto* sphere = rt.find("Crate")->getComponent<SphereCollider>();
    EXPECT_FLOAT_EQ(sphere->radius(), 2);
    EXPECT_EQ(sphere->center(), Vec3(0, 1, 0));
    EXPECT_TRUE(sphere->isTrigger());
    EXPECT_FLOAT_EQ(sphere->friction(), 0.2f);
    EXPECT_FLOAT_EQ(sphere->bounciness(), 0.5f);

    GameObject& copy = rt.instantiate(*rt.find("Crate"));
    steps(1);
    EXPECT_EQ(copy.getComponent<Rigidbody>()->centerOfMass(), Vec3(0, -1, 0))
        << "a copy carries the settings";
}

}  // namespace
}  // namespace offroad
