/*
 * Stresses the stepping of a whole physics world instead of checking single values. One test runs
 * a busy scene twice and compares the final poses, one creates and destroys bodies from callbacks
 * while steps are running, and one drives the clock towards a zero step. The scenes are built
 * directly on a Runtime, without the shared fixture, so each test picks its own step and frame
 * times.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {
namespace {

// A pile of boxes and balls tumbling onto a slab, a swinging hinge and a rolling wheel body.
std::vector<Vec3> simulate(int steps) {
    Runtime rt;
    GameObject& floor = rt.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().setSize({50, 1, 50});
    std::vector<Rigidbody*> bodies;
    // Odd indices become boxes and even ones balls, so the joint on index 3 and the cart under
    // index 5 both belong to boxes. Index 7, for example, starts at (1.4, 7.3, 0.4).
    for (int i = 0; i < 30; ++i) {
        GameObject& o = rt.createObject("Prop");
        o.transform().setPosition({(i % 5) * 0.7f, 1.0f + i * 0.9f, (i % 3) * 0.4f});
        o.transform().setEulerAngles({i * 13.0f, i * 7.0f, 0});
        if (i % 2) {
            o.addComponent<BoxCollider>();
        } else {
            o.addComponent<SphereCollider>();
        }
        bodies.push_back(&o.addComponent<Rigidbody>());
    }
    bodies[3]->gameObject().addComponent<HingeJoint>().anchor = {0, 2, 0};
    GameObject& cart = rt.createObject("Cart", &bodies[5]->transform());
    cart.addComponent<WheelCollider>().motorTorque = 50;
    rt.runFrames(steps, 1.0f / 60);
    std::vector<Vec3> poses;
    for (Rigidbody* b : bodies) {
        poses.push_back(b->position());
        poses.push_back(math::toEuler(b->rotation()));
    }
    // The poses are copied out as plain values because the bodies belong to the runtime, which
    // ends with this function.
    return poses;
}

// The comparison is exact, with no tolerance, so a change that makes results depend on addresses
// or leftover state shows up here. Thirty bodies give 60 vectors per run.
TEST(PhysicsWorldTest, TheSameInputsGiveTheSameRun) {
    const std::vector<Vec3> first = simulate(240);
    const std::vector<Vec3> second = simulate(240);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], second[i]) << i;
}

// Destroys every body it touches, from inside the contact report.
class Crusher : public Component {
    OFFROAD_COMPONENT(Crusher)
  public:
    void onCollisionEnter(const Collision& c) override {
        // A contact may come without a body, so the pointer is tested first.
        if (Rigidbody* body = c.rigidbody) runtime().destroy(body->gameObject());
    }
    void fixedUpdate() override {
        // Bodies made and thrown away between steps must not trip the world up either.
        GameObject& o = runtime().createObject("Flash");
        o.addComponent<SphereCollider>();
        o.addComponent<Rigidbody>();
        runtime().destroy(o);
    }
};
OFFROAD_REGISTER(Crusher, Component) {}

TEST(PhysicsWorldTest, BodiesDestroyedDuringTheStepsAreLetGo) {
    Runtime rt;
    rt.clock().setFixedDeltaTime(0.005f);  // several steps a frame
    GameObject& floor = rt.createObject("Floor");
    floor.addComponent<BoxCollider>().setSize({50, 1, 50});
    floor.addComponent<Crusher>();
    // The props stand 2 apart with rising start heights, so they land at different moments. The
    // last, at x = 18, is still over the floor, which reaches x = 25.
    for (int i = 0; i < 10; ++i) {
        GameObject& o = rt.createObject("Prop");
        o.transform().setPosition({i * 2.0f, 1.0f + i * 0.1f, 0});
        o.addComponent<BoxCollider>();
        o.addComponent<Rigidbody>();
    }
    // A frame of 1/30 s holds six or seven steps of 0.005 s, so a prop can be destroyed with more
    // steps still to run in the same frame.
    rt.runFrames(120, 1.0f / 30);
    EXPECT_EQ(rt.find("Prop"), nullptr) << "every prop reached the floor and was crushed";
}

TEST(PhysicsWorldTest, AVanishingTimeStepKeepsEverythingFinite) {
    Runtime rt;
    GameObject& o = rt.createObject("Truck");
    o.addComponent<BoxCollider>();
    Rigidbody& body = o.addComponent<Rigidbody>();
    body.setDrag(3);
    GameObject& wheel = rt.createObject("Wheel", &o.transform());
    wheel.addComponent<WheelCollider>().motorTorque = 1000;
    rt.clock().setTimeScale(0.001f);
    rt.clock().setFixedDeltaTime(0.0f);  // as the pause eases time to a stop
    rt.runFrames(30, 1.0f / 60);
    const Vec3 p = body.position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

}  // namespace
}  // namespace offroad
