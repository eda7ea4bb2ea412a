/*
 * Hangs, swings and tows bodies on joints and checks where they end up and what the joints report.
 * A joint is added to the object whose body it holds and ties it to connectedBody, or to a fixed
 * point in the world when none is set. Its fields are plain members, often changed while the joint
 * is in use, and the following steps have to pick them up. A joint that breaks is removed like one
 * that is destroyed, so the tests look for the component itself. The numbers rest on steps of 0.02
 * seconds: 25 of them at 90 degrees per second make 45 degrees.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace offroad {
namespace {

using test::PhysicsTest;

class JointTest : public PhysicsTest {
  protected:
    // A door 1 wide, hinged to the world along its left edge (the y axis through x = 0).
    HingeJoint& door(const std::string& name = "Door") {
        Rigidbody& body = box(name, {0.5f, 1, 0}, 20.0f, {1, 2, 0.1f});
        // With no gravity, only the pushes a test gives and the hinge itself act on the door.
        body.setUseGravity(false);
        auto& hinge = body.gameObject().addComponent<HingeJoint>();
        // The anchor is in the body's own space: the door's centre is at x = 0.5, so -0.5 puts the
        // hinge line at x = 0.
        hinge.anchor = {-0.5f, 0, 0};
        hinge.axis = {0, 1, 0};
        return hinge;
    }
};

TEST_F(JointTest, AHingeTurnsOnlyAboutItsAxisAndMeasuresTheTurn) {
    HingeJoint& hinge = door();
    Rigidbody& body = *hinge.body();
    steps(1);
    EXPECT_NEAR(hinge.connectedAnchor.x, 0.0f, 1e-5f) << "the world end sits at the anchor";
    const float spin = glm::radians(90.0f);
    body.setAngularVelocity({0, spin, 0});
    // The centre is 0.5 from the hinge, so it must move at half the spin, towards -z, for the door
    // to turn about its edge. With the spin alone, the hinge would have to correct the motion at
    // once and the angle would come out different.
    body.setVelocity({0, 0, -spin * 0.5f});
    steps(25);
    // The door turned right-handed about +y: its free edge swung towards -z.
    EXPECT_NEAR(hinge.angle(), 45.0f, 3.0f);
    EXPECT_NEAR(hinge.velocity(), 90.0f, 5.0f);
    const Vec3 hingePoint = body.transform().transformPoint({-0.5f, 0, 0});
    EXPECT_NEAR(glm::length(hingePoint - Vec3(0, 1, 0)), 0.0f, 0.02f) << "the edge stays put";
}

TEST_F(JointTest, LimitsOf70To90HoldTheBonnetBetweenThem) {
    HingeJoint& hinge = door("kapot");
    Rigidbody& body = *hinge.body();
    steps(5);
    hinge.useLimits = true;
    // The door stands at 0 degrees when the limits come on, so it starts outside them and has to
    // be brought into the range first.
    hinge.limits = JointLimits{70, 90, 0, 0};
    float lowest = 1000, highest = -1000;
    for (int i = 0; i < 300; ++i) {
        // Shake it hard both ways.
        const float push = (i / 50) % 2 == 0 ? 60.0f : -60.0f;
        body.addTorque({0, push, 0});
        steps(1);
        // The first steps are left out, while the door is still on its way from 0 to 70. The push
        // changes sign every 50 steps, so the rest covers swings in both directions.
        if (i > 60) {
            lowest = std::min(lowest, hinge.angle());
            highest = std::max(highest, hinge.angle());
        }
    }
    EXPECT_GT(lowest, 68.0f);
    EXPECT_LT(highest, 92.0f);
    EXPECT_GT(highest - lowest, 10.0f) << "it swings freely between the limits";
}

TEST_F(JointTest, AHingeBreaksOverItsBreakForceOnly) {
    struct Case {
        float breakForce;
        // Against a pull of 10 * 9.81 = 98.1 N, a limit of 150 holds and one of 80 gives way.
        bool breaks;
    } cases[] = {{150.0f, false}, {80.0f, true}, {Joint::kUnbreakable, false}};
    float x = 0;
    for (const Case& c : cases) {
        // 10 kg hanging from its top edge pulls on the hinge with about 98 N.
        Rigidbody& weight = box("Weight", {x += 10, 5, 0}, 10.0f);
        // A joint that breaks is destroyed, and the Ref then turns empty. A plain reference would
        // dangle here.
        Ref<HingeJoint> hinge = &weight.gameObject().addComponent<HingeJoint>();
        hinge->anchor = {0, 0.5f, 0};
        hinge->breakForce = c.breakForce;
        steps(80);
        EXPECT_EQ(!hinge, c.breaks) << c.breakForce;
        if (c.breaks) {
            EXPECT_LT(weight.position().y, 0.0f) << "freed, it fell";
        } else {
            EXPECT_NEAR(weight.position().y, 5.0f, 0.02f);
            EXPECT_NEAR(hinge->currentForce(), 98.1f, 3.0f);
        }
    }
}

TEST_F(JointTest, RemovingJointsOneByOneFreesTheBody) {
    // The tutorial's tree: held by its own hinge at the base and by a tow hinge to the truck.
    Rigidbody& truck = box("Truck", {5, 0.5f, 0}, 2000.0f);
    // Kinematic, the truck cannot be dragged down by the tree that hangs from it.
    truck.setKinematic(true);
    Rigidbody& tree = box("Tree", {0, 4, 0}, 200.0f, {0.5f, 8, 0.5f});
    auto& base = tree.gameObject().addComponent<HingeJoint>();
    base.anchor = {0, -0.5f, 0};
    base.axis = {1, 0, 0};
    steps(10);
    auto& tow = tree.gameObject().addComponent<HingeJoint>();
    tow.anchor = {0, 0.5f, 0};
    tow.axis = {1, 0, 0};
    tow.connectedBody = &truck;
    steps(10);
    // getComponent gives the hinge that was added first, the one at the base. With that gone, the
    // next call finds the tow hinge.
    rt.destroy(*tree.gameObject().getComponent<HingeJoint>());
    steps(50);
    EXPECT_NEAR(tree.position().y, 4.0f, 0.05f) << "the tow hinge still holds it up";
    rt.destroy(*tree.gameObject().getComponent<HingeJoint>());
    steps(50);
    EXPECT_EQ(tree.gameObject().getComponent<HingeJoint>(), nullptr);
    // A second of free fall is about 4.9 units, enough to take the centre from 4 to below zero.
    EXPECT_LT(tree.position().y, 0.0f);
}

TEST_F(JointTest, AConfigurableJointTowsABody) {
    ground();
    Rigidbody& truck = box("Truck", {0, 0.5f, 0}, 3000.0f, {2, 1, 4});
    Rigidbody& jeep = box("Jeep", {0, 0.5f, -6}, 800.0f, {2, 1, 3});
    jeep.setKinematic(true);
    auto& joint = jeep.gameObject().addComponent<ConfigurableJoint>();
    // Limited lets the bodies drift apart from their starting offset by up to linearLimit along
    // these axes, which is why the last check allows the first gap plus 1.
    joint.xMotion = joint.yMotion = joint.zMotion = JointMotion::Limited;
    joint.linearLimit = 1.0f;
    steps(20);
    EXPECT_NEAR(jeep.position().z, -6.0f, 1e-4f) << "kinematic and held to the world";

    // The player drives in: the jeep is let go and hooked to the truck.
    jeep.setKinematic(false);
    // The joint already holds the jeep to the world, so this changes its other end while it is
    // live, and the steps below must act on the new one.
    joint.connectedBody = &truck;
    joint.anchor = Vec3(0.0f);
    steps(20);
    const float gap = truck.position().z - jeep.position().z;
    for (int i = 0; i < 150; ++i) {
        // Set again at each step, as the jeep's weight and the ground would slow the truck. The
        // vertical speed is kept so that gravity and the ground still decide it. In 3 seconds the
        // truck covers about 15 units.
        truck.setVelocity({0, truck.velocity().y, 5});
        steps(1);
    }
    EXPECT_GT(truck.position().z, 12.0f);
    EXPECT_GT(jeep.position().z, 6.0f) << "towed along";
    EXPECT_LT(truck.position().z - jeep.position().z, gap + 1.1f) << "within its limit";
}

TEST_F(JointTest, LockedMotionsHoldAndFreeOnesDoNot) {
    Rigidbody& post = box("Post", {0, 5, 0}, 1.0f);
    post.setKinematic(true);
    Rigidbody& slider = box("Slider", {0, 5, -3}, 1.0f);
    slider.setUseGravity(false);
    auto& joint = slider.gameObject().addComponent<ConfigurableJoint>();
    joint.connectedBody = &post;
    joint.xMotion = JointMotion::Free;
    joint.yMotion = joint.zMotion = JointMotion::Locked;
    joint.angularXMotion = joint.angularYMotion = joint.angularZMotion = JointMotion::Locked;
    steps(2);
    // Pushed equally along all three axes, the slider may keep only the x part: 2 units per second
    // for one second gives x = 2.
    slider.setVelocity({2, 2, 2});
    steps(50);
    EXPECT_NEAR(slider.position().x, 2.0f, 0.1f) << "free along x";
    EXPECT_NEAR(slider.position().y, 5.0f, 0.02f);
    EXPECT_NEAR(slider.position().z, -3.0f, 0.02f);
}

TEST_F(JointTest, AJointWithoutABodyIsReported) {
    CaptureSink sink;
    rt.log().addSink(&sink);
    rt.createObject("Gate").addComponent<HingeJoint>();
    steps(3);
    // Three steps and one message: the complaint is not repeated at each step.
    EXPECT_EQ(sink.count("Gate (HingeJoint): has no Rigidbody to hold"), 1);
    rt.log().removeSink(&sink);
}

TEST_F(JointTest, SceneFilesSetTheJoints) {
    SceneLoader(rt, ".").loadText(R"({"objects": [
        {"name": "Post", "components": [{"type": "Rigidbody", "isKinematic": true}]},
        {"name": "kapot", "components": [
            {"type": "Rigidbody"},
            {"type": "HingeJoint", "anchor": [0, 0, -1], "axis": [1, 0, 0], "useLimits": true,
             "limits": {"min": 0, "max": 10, "bounciness": 0.2, "bounceMinVelocity": 5},
             "breakForce": 5000, "connectedBody": "Post"},
            {"type": "ConfigurableJoint", "xMotion": 0, "angularYMotion": 1, "linearLimit": 2,
             "lowAngularXLimit": -20, "highAngularXLimit": 30, "angularYLimit": 15,
             "angularZLimit": 5, "secondaryAxis": [0, 0, 1]}]}]})",
                                  "joints.json");
    GameObject& bonnet = *rt.find("kapot");
    auto* hinge = bonnet.getComponent<HingeJoint>();
    EXPECT_EQ(hinge->anchor, Vec3(0, 0, -1));
    EXPECT_TRUE(hinge->useLimits);
    EXPECT_FLOAT_EQ(hinge->limits.max, 10);
    EXPECT_FLOAT_EQ(hinge->limits.bounceMinVelocity, 5);
    EXPECT_FLOAT_EQ(hinge->breakForce, 5000);
    // The file names an object, and the joint ends up with that object's Rigidbody.
    EXPECT_EQ(hinge->connectedBody.get(), rt.find("Post")->getComponent<Rigidbody>());
    auto* joint = bonnet.getComponent<ConfigurableJoint>();
    // In scene files the motions are numbers: 0 is Locked and 1 is Limited.
    EXPECT_EQ(joint->xMotion, JointMotion::Locked);
    EXPECT_EQ(joint->angularYMotion, JointMotion::Limited);
    EXPECT_FLOAT_EQ(joint->highAngularXLimit, 30);
    // Nothing is measured after this; the loaded joints just have to run in the world.
    steps(5);

    // A key that the limits do not know, here "top", must fail the load instead of being passed
    // over.
    EXPECT_THROW(SceneLoader(rt, ".").loadText(R"({"objects": [{"name": "Bad", "components": [
        {"type": "HingeJoint", "limits": {"min": 0, "top": 10}}]}]})",
                                               "bad.json"),
                 SceneError);
}

}  // namespace
}  // namespace offroad
