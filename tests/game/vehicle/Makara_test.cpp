/*
 * Checks the winch: which tree the search takes, how the cable is hooked and let go, and what the
 * throttle then pulls. The fixture puts a winch on a vehicle and offers helpers that plant trees
 * by distance and angle. `StartSearch` is a toggle: it searches when nothing is hooked and
 * releases when something is. A hook takes hold on the frame after the call, whereas a release is
 * immediate, so tests run a frame after the first but not after the second.
 */
#include "game/vehicle/Makara.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/LineRenderer.h"
#include "engine/vehicle/VehicleController.h"
#include "support/LevelFixture.h"

namespace offroad {
namespace {

// A vehicle with its winch "TruckHookMsg" 1 up at the origin, facing +z, and trees around it.
// The vehicle's controller is switched off: the tests set its throttle as the player would.
class MakaraTest : public test::LevelFixture {
  protected:
    MakaraTest() {
        vehicle = &rt.createObject("Truck");
        vehicle->setTag("Player");
        // Three behind the origin, so that the winch, three ahead of the vehicle, stands at (0, 1,
        // 0) and distances can be measured from there.
        vehicle->transform().setPosition({0, 1, -3});
        vehicleBody = &vehicle->addComponent<Rigidbody>();
        vehicleBody->setUseGravity(false);
        // Held fast by default; the stuck-vehicle test frees it for its pull.
        vehicleBody->setKinematic(true);
        vehicleBody->setMass(5000);
        car = &vehicle->addComponent<VehicleController>();
        car->setEnabled(false);
        GameObject& winchObject = rt.createObject("TruckHookMsg", &vehicle->transform());
        winchObject.transform().setLocalPosition({0, 0, 3});
        line = &winchObject.addComponent<LineRenderer>();
        // One point for each end of the cable.
        line->setPositionCount(2);
        rt.createObject("CableStart", &winchObject.transform());
        rt.createObject("CableEnd", &winchObject.transform());
        // Added last, when the line and both cable ends exist.
        winch = &winchObject.addComponent<Makara>();
    }

    // A trunk 10 high standing at `position`, its normal look and its hooked look as children.
    GameObject& tree(const Vec3& position, const char* tag = "Tree") {
        // Builds a tree the winch can take. The children's order matters: 0 is the normal look, 1
        // the hooked one, and the tests read them by index.
        GameObject& t = rt.createObject("Tree");
        t.setTag(tag);
        t.transform().setPosition(position);
        auto& trunk = t.addComponent<BoxCollider>();
        trunk.setSize({1, 10, 1});
        // Half the height, so the trunk stands on `position` instead of being centred on it.
        trunk.setCenter({0, 5, 0});
        rt.createObject("Normal", &t.transform());
        // Starts inactive; hooking swaps the two looks.
        rt.createObject("Hooked", &t.transform()).setActive(false);
        return t;
    }
    // A tree whose hooked look is a loose log the winch can drag.
    GameObject& treeWithLog(const Vec3& position) {
        GameObject& t = tree(position);
        // The log is the hooked look itself, so it becomes active only when the tree is accepted
        // by the search.
        GameObject& log = t.childObject(1);
        log.transform().setLocalPosition({0, 0.5f, -3});  // lying clear of the stump
        auto& logBody = log.addComponent<Rigidbody>();
        // A tenth of the vehicle's mass.
        logBody.setMass(500);
        logBody.setUseGravity(false);
        log.addComponent<BoxCollider>().setSize({1, 1, 4});
        return t;
    }
    // A tree `distance` from the winch, `degrees` to the right of straight ahead.
    static Vec3 around(float distance, float degrees) {
        // Zero degrees is +z and positive angles go towards +x. For example, 6 at 180 degrees is
        // (0, 1, -6), behind the winch. The height of 1 matches the winch's, so the distance is
        // purely horizontal.
        const float r = glm::radians(degrees);
        return {distance * std::sin(r), 1, distance * std::cos(r)};
    }
    // Searches and runs the one frame after which the cable is connected. A second call would let
    // go again.
    void hook() {
        winch->StartSearch();
        rt.runFrames(1, kFrame);
    }
    void driveWithThrottle(float throttle, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            // Written again before each frame, so the pull does not depend on the value lasting
            // from one frame to the next.
            car->throttleInput = throttle;
            rt.runFrames(1, kFrame);
        }
    }

    GameObject* vehicle = nullptr;
    Rigidbody* vehicleBody = nullptr;
    VehicleController* car = nullptr;
    LineRenderer* line = nullptr;
    Makara* winch = nullptr;
};

// Cases sit close on both sides of the limits: 29.9 is in reach and 30 is not; 49 degrees to
// either side is in front and 50.5 is not. A rejected tree must also keep its normal look.
TEST_F(MakaraTest, TheSearchTakesOnlyTreesInFrontInReachAndInSight) {
    struct Case {
        const char* name;
        Vec3 position;
        const char* tag;
        bool hooked;
    };
    const Case cases[] = {
        {"29.9 away, 49 degrees right", around(29.9f, 49), "Tree", true},
        {"29.9 away, 49 degrees left", around(29.9f, -49), "Tree", true},
        {"30 away straight ahead", around(30, 0), "Tree", false},
        {"10 away, 50.5 degrees right", around(10, 50.5f), "Tree", false},
        {"10 away, 50.5 degrees left", around(10, -50.5f), "Tree", false},
        {"close but not a tree", around(8, 0), "Untagged", false},
        {"close behind the vehicle", around(6, 180), "Tree", false},
        {"close, square to the side", around(6, 90), "Tree", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& t = tree(c.position, c.tag);
        // Sets the winch facing forward again, so a turn left by one case cannot shift the angles
        // of the next.
        winch->transform().setLocalRotation(Quat(1, 0, 0, 0));
        EXPECT_EQ(winch->FindClosestEnemy(), c.hooked ? &t.transform() : nullptr);
        EXPECT_EQ(t.childObject(1).activeSelf(), c.hooked);
        EXPECT_EQ(t.childObject(0).activeSelf(), !c.hooked);
        // Removed before the next case, or a tree accepted earlier could be found again.
        rt.destroy(t);
        rt.runFrames(1, kFrame);
    }
}

// The rock is 4 wide and stands at 6, covering the tree at 10. The line to the second tree passes
// the rock's depth more than 3 to the side, outside its half width of 2.
TEST_F(MakaraTest, ATreeBehindARockGivesWayToAFartherOneInSight) {
    tree(around(10, 0));
    GameObject& rock = rt.createObject("Rock");
    rock.transform().setPosition(around(6, 0));
    rock.addComponent<BoxCollider>().setSize({4, 8, 1});
    GameObject& visible = tree(around(20, 30));
    EXPECT_EQ(winch->FindClosestEnemy(), &visible.transform());
}

TEST_F(MakaraTest, TheNearestAcceptedTreeWinsAndEveryAcceptedOneKeepsItsHookedLook) {
    // The farther tree is made first, so taking whichever comes first would give the wrong answer.
    GameObject& far = tree(around(25, 10));
    GameObject& near = tree(around(12, -10));
    EXPECT_EQ(winch->FindClosestEnemy(), &near.transform());
    // The look is switched while searching and not put back for the trees that lose, so both show
    // it.
    EXPECT_TRUE(far.childObject(1).activeSelf());
    EXPECT_TRUE(near.childObject(1).activeSelf());
}

// At 40 the tree is beyond the reach of 30. The message must come once in two frames, and the
// winch stays free.
TEST_F(MakaraTest, NoTreeInReachShowsTheMessageAndHooksNothing) {
    tree(around(40, 0));
    winch->StartSearch();
    rt.runFrames(2, kFrame);
    EXPECT_EQ(info->keys, std::vector<std::string>{"AgacYok"});
    EXPECT_FALSE(winch->baglan);
}

TEST_F(MakaraTest, HookedTheCableRunsToTheTrunkAndTheToggleLetsGoAtOnce) {
    tree(around(15, 0));
    winch->StartSearch();
    EXPECT_FALSE(winch->baglan);  // connects on the next frame
    rt.runFrames(1, kFrame);
    ASSERT_TRUE(winch->baglan);
    // Another frame draws the cable after the connection is made.
    rt.runFrames(1, kFrame);
    EXPECT_NEAR(glm::distance(line->getPosition(0), winch->transform().position()), 0, 1e-4f);
    // The trunk end is 3 above the tree's base, which stands at height 1.
    EXPECT_NEAR(glm::distance(line->getPosition(1), Vec3(0, 4, 15)), 0, 1e-4f);

    // Emptied so that any message from the second call would show. A release that searched again
    // could add one.
    info->keys.clear();
    winch->StartSearch();
    EXPECT_FALSE(winch->baglan);
    rt.runFrames(2, kFrame);
    EXPECT_FALSE(winch->baglan);
    EXPECT_TRUE(info->keys.empty());  // released without searching
    // Both ends at one point leave no visible cable.
    EXPECT_EQ(line->getPosition(0), Vec3(0.0f));
    EXPECT_EQ(line->getPosition(1), Vec3(0.0f));
}

// The key is held for two frames and must act once; acting on both would let go again. It has to
// be released before a second press counts as a new one.
TEST_F(MakaraTest, TheKeyXIsTheHookToggle) {
    tree(around(15, 0));
    rt.service<Input>().pressKey("x");
    rt.runFrames(2, kFrame);
    EXPECT_TRUE(winch->baglan);
    rt.service<Input>().releaseKey("x");
    rt.runFrames(1, kFrame);
    rt.service<Input>().pressKey("x");
    rt.runFrames(1, kFrame);
    EXPECT_FALSE(winch->baglan);
}

TEST_F(MakaraTest, ThrottleDragsALooseLogTowardsTheVehicleNotTheVehicle) {
    GameObject& t = treeWithLog(around(20, 0));
    hook();
    // Read after hooking, when the log is active. It lies 3 nearer to the winch than the stump.
    const Vec3 logStart = t.childObject(1).transform().position();
    // A second without throttle first, so the later movement can be put down to the pull.
    driveWithThrottle(0, 1);
    EXPECT_NEAR(glm::distance(t.childObject(1).transform().position(), logStart), 0, 1e-3f)
        << "no throttle, no pull";
    driveWithThrottle(1, 1);
    EXPECT_LT(t.childObject(1).transform().position().z, logStart.z - 1);
    EXPECT_TRUE(winch->baglan);
}

// The limit is exclusive: a drag of exactly 2 gives no pull, 3 does. Gravity is off, so the
// vehicle's movement comes from the cable.
TEST_F(MakaraTest, AStuckVehicleIsPulledTowardsTheTreeOnlyAboveDragTwo) {
    struct Case {
        float drag;
        bool moves;
    };
    for (const Case c : {Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.drag);
        // Put back for each case, since a pull moves the vehicle.
        vehicle->transform().setPosition({0, 1, -3});
        vehicleBody->setKinematic(false);
        vehicleBody->setDrag(c.drag);
        GameObject& t = tree(around(20, 0));
        hook();
        driveWithThrottle(1, 1);
        // The vehicle starts at z = -3, so adding 3 gives the distance travelled.
        const float moved = vehicle->transform().position().z + 3;
        if (c.moves) {
            EXPECT_GT(moved, 0.5f);
        } else {
            EXPECT_NEAR(moved, 0, 1e-3f);
        }
        // Lets go before the tree is destroyed, so the next case starts with a search, not a
        // release.
        winch->StartSearch();
        rt.destroy(t);
        vehicleBody->setKinematic(true);
        rt.runFrames(1, kFrame);
    }
}

// The cable lets go when the winch is within 7 of the point 6 above the tree's base: with both
// at one height that is √13 (about 3.6) from the trunk.
TEST_F(MakaraTest, TheCableLetsGoOnceTheVehicleReachesTheTree) {
    tree(around(20, 0));
    hook();
    // The gap is from winch to trunk; the extra 3 below is the winch's offset on the vehicle. At
    // 3.7 the distance to the point 6 up is √(13.69 + 36) ≈ 7.05, still hooked. At 3.5 it is about
    // 6.95, and the cable lets go.
    for (float gap : {10.0f, 3.7f}) {
        vehicle->transform().setPosition({0, 1, 20 - gap - 3});
        rt.runFrames(1, kFrame);
        EXPECT_TRUE(winch->baglan) << gap;
    }
    vehicle->transform().setPosition({0, 1, 20 - 3.5f - 3});
    rt.runFrames(1, kFrame);
    EXPECT_FALSE(winch->baglan);
}

// The winch must notice that its target is gone and release without logging an error.
TEST_F(MakaraTest, ATreeDestroyedWhileHookedLetsTheCableGo) {
    GameObject& t = tree(around(15, 0));
    hook();
    rt.destroy(t);
    rt.runFrames(2, kFrame);
    EXPECT_FALSE(winch->baglan);
    EXPECT_EQ(log.errorCount(), 0);
}

// Uses a bare runtime without a vehicle or an info text, so hooking must not depend on either.
TEST(MakaraAlone, AWinchWithoutItsLineSaysSoOnceAndStillHooks) {
    // Declared before the runtime and so destroyed after it: the sink is still there if anything
    // is logged while the runtime shuts down.
    CaptureSink log;
    Runtime rt;
    rt.log().addSink(&log);
    GameObject& winchObject = rt.createObject("TruckHookMsg");
    rt.createObject("CableStart", &winchObject.transform());
    rt.createObject("CableEnd", &winchObject.transform());
    Makara& winch = winchObject.addComponent<Makara>();
    GameObject& t = rt.createObject("Tree");
    t.setTag("Tree");
    t.transform().setPosition({0, 0, 10});
    t.addComponent<BoxCollider>().setSize({1, 10, 1});
    rt.createObject("Normal", &t.transform());
    rt.createObject("Hooked", &t.transform());
    winch.StartSearch();
    // Ten frames, most of them with the cable hooked, would repeat the error if it were logged on
    // each update.
    rt.runFrames(10, 1.0f / 60);
    EXPECT_TRUE(winch.baglan);
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(log.contains("TruckHookMsg has no LineRenderer"));
}

}  // namespace
}  // namespace offroad
