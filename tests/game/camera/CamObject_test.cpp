/*
 * Checks how a camera rig eases from its present local pose towards a target pose held in myPos
 * and myRot, and how messages and flags change that target. The fixture builds a fresh runtime for
 * each test, with the rig as a child of the vehicle, so the poses are relative to the vehicle.
 * Tests send messages through the runtime or write the fields directly, then compare the fields at
 * once or step fixed frames and compare the transform.
 */
#include "game/camera/CamObject.h"

#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A vehicle with its rig a little above and behind it, looking slightly down.
class CamObjectTest : public ::testing::Test {
  protected:
    CamObjectTest() {
        GameObject& vehicle = rt.createObject("Truck");
        GameObject& rigObject = rt.createObject("CamObject", &vehicle.transform());
        rigObject.setTag("CamObject");
        rigObject.transform().setLocalPosition({0, 3, -1});
        rigObject.transform().setLocalEulerAngles({10, 0, 0});
        // The pose has to be set before the component is added: StartsAimedAtItsOwnPose finds it
        // in myPos before a single frame has run.
        rig = &rigObject.addComponent<CamObject>();
    }
    void send(const char* message, const Value& arg = {}) {
        rt.sendMessage(rig->gameObject(), message, arg);
    }
    Vec3 localEuler() const { return rig->transform().localEulerAngles(); }

    Runtime rt;
    CamObject* rig = nullptr;
};

TEST_F(CamObjectTest, StartsAimedAtItsOwnPose) {
    EXPECT_EQ(rig->myPos, Vec3(0, 3, -1));
    EXPECT_NEAR(rig->myRot.x, 10, 1e-3);
    rt.runFrames(30, kFrame);
    EXPECT_EQ(rig->transform().localPosition(), Vec3(0, 3, -1));
    EXPECT_NEAR(localEuler().x, 10, 1e-3);
}

TEST_F(CamObjectTest, EasesTowardsANewTarget) {
    send("GetPos", Vec3(0, 1, 4));
    send("GetRot", Vec3(0, 180, 4));
    rt.frame(kFrame);
    // One frame covers a thirtieth of the way to the position and a sixth of the turn.
    EXPECT_NEAR(rig->transform().localPosition().z, -1 + 5.0f / 30, 1e-3);
    EXPECT_NEAR(localEuler().y, 30, 0.05);
    // With 29/30 of the gap left after each frame, 600 frames leave about 1.5e-9 of it, far inside
    // the tolerances.
    rt.runFrames(600, kFrame);
    EXPECT_NEAR(glm::distance(rig->transform().localPosition(), Vec3(0, 1, 4)), 0, 1e-3);
    EXPECT_NEAR(localEuler().y, 180, 0.05);
    EXPECT_NEAR(localEuler().z, 4, 0.05);
}

TEST_F(CamObjectTest, ReverseAndForwardKeepTheForwardView) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, Value>> messages;
        bool reversing;
        Vec3 rot;
    };
    const Vec3 start = rig->myRot;
    // Reverse saves the view only when not already reversing. If the second Reverse saved again,
    // it would store {0, 180, 0} and Forward would return that instead of the start.
    const std::vector<Case> cases = {
        {"reverse turns about", {{"Reverse", {}}}, true, {0, 180, 0}},
        {"reverse twice keeps the first view",
         {{"Reverse", {}}, {"Reverse", {}}, {"Forward", {}}},
         false,
         start},
        {"forward without reverse changes nothing", {{"Forward", {}}}, false, start},
        {"a view given while reversing waits for forward",
         {{"Reverse", {}}, {"GetRot", Vec3(0, 90, 0)}},
         true,
         {0, 180, 0}},
        {"and is taken on forward",
         {{"Reverse", {}}, {"GetRot", Vec3(0, 90, 0)}, {"Forward", {}}},
         false,
         {0, 90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One rig serves all the cases, so the flag and the view are put back by hand; otherwise a
        // case that ends in reverse would leak into the next.
        rig->Reversing = false;
        rig->myRot = start;
        for (const auto& [message, arg] : c.messages)
            send(message, arg);
        EXPECT_EQ(rig->Reversing, c.reversing);
        EXPECT_NEAR(glm::distance(rig->myRot, c.rot), 0, 1e-4);
    }
}

TEST_F(CamObjectTest, LockHoldsTheRigAboveTheVehicleAndRemembersTheTarget) {
    // While locked, the rig heads for {0, 2, 0} and myPos only stores what GetPos brings, so
    // unlocking needs no new message.
    rig->camLock = true;
    send("GetPos", Vec3(0, 1, 4));
    rt.runFrames(120, kFrame);
    EXPECT_NEAR(glm::distance(rig->transform().localPosition(), Vec3(0, 2, 0)), 0, 1e-3);
    EXPECT_EQ(rig->myPos, Vec3(0, 1, 4));

    rig->camLock = false;
    rt.runFrames(600, kFrame);
    EXPECT_NEAR(glm::distance(rig->transform().localPosition(), Vec3(0, 1, 4)), 0, 1e-3);
}

}  // namespace
}  // namespace offroad
