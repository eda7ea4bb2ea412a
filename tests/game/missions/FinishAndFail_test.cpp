// The volumes that end a mission: the fail volume, the finish line, the lake-winch finish and
// the achievement volume, each reached by driving a body through it.
#include <gtest/gtest.h>

#include "engine/physics/HingeJoint.h"
#include "engine/vehicle/VehicleController.h"
#include "game/missions/Achivementer.h"
#include "game/missions/Level1LakeGame.h"
#include "game/missions/Level1_2Fin.h"
#include "game/missions/LevelFailer.h"
#include "support/LevelFixture.h"

namespace offroad {
namespace {

// Counts the hook toggles the lake finish sends to the winch.
class HookToggleCounter : public Component {
    // Stands in for the winch: it only counts the sends, so the tests need no real hook or line.
    OFFROAD_COMPONENT(HookToggleCounter)
  public:
    int toggles = 0;
    void StartSearch() { ++toggles; }
};
OFFROAD_REGISTER(HookToggleCounter, Component) {
    // Registering the method under its text name is what lets a message sent as "StartSearch"
    // reach it; under another name the count would stay at 0.
    t.handler("StartSearch", &HookToggleCounter::StartSearch);
}

class FinishAndFailTest : public test::LevelFixture {
  protected:
    // A player's vehicle with its controller (switched off: only its driver switch matters).
    GameObject& vehicle(const char* tag = "Player") {
        // The body starts ten units from the volumes at the origin, so an entry happens only when
        // a test moves or drives it there.
        GameObject& v = body(tag, {-10, 0, 0});
        v.addComponent<VehicleController>().setEnabled(false);
        return v;
    }
    // The lake finish at the origin, holding a tree by its joint, and the winch's toggle counter.
    struct LakeFinish {
        // Both members refer to components the runtime owns, so treeJoint must not be read once a
        // test has destroyed the joint.
        HingeJoint& treeJoint;
        HookToggleCounter& counter;
    };
    LakeFinish lakeFinish() {
        GameObject& tree = rt.createObject("LakeTree");
        tree.addComponent<Rigidbody>();
        auto& joint = tree.addComponent<HingeJoint>();
        // The volume is given the joint itself rather than the tree, and it has to be set before
        // the first entry, which changes the joint's break force.
        volume("Lake", {0, 0, 0}).addComponent<Level1LakeGame>().myAgac = &joint;
        return {joint, rt.createObject("TruckHookMsg").addComponent<HookToggleCounter>()};
    }
    void enter(GameObject& v) { moveTo(v, {0, 0, 0}); }
    void leave(GameObject& v) { moveTo(v, {-10, 0, 0}); }
};

// Each tag is driven into all three volumes at once. The wait of 6 s outlasts both the 2 s until a
// failure and the 5 s until a win, so a result that was merely delayed would still be caught.
TEST_F(FinishAndFailTest, ABodyNotTaggedPlayerStartsNothing) {
    volume("Fail", {0, 0, 0}).addComponent<LevelFailer>();
    volume("Finish", {0, 0, 0}).addComponent<Level1_2Fin>();
    GameObject& lake = volume("Lake", {0, 0, 0});
    lake.addComponent<Level1LakeGame>();
    GameObject& winch = rt.createObject("TruckHookMsg");
    auto& counter = winch.addComponent<HookToggleCounter>();
    for (const char* tag : {"Untagged", "Tree", "Temporary"}) {
        SCOPED_TRACE(tag);
        GameObject& other = vehicle(tag);
        enter(other);
        playSeconds(6);
        EXPECT_TRUE(other.getComponent<VehicleController>()->driverControl);
        // Removed before the next round, so no earlier body is left standing in the volumes when
        // the next tag is tried.
        rt.destroy(other);
    }
    EXPECT_FALSE(controller->GameFailed);
    EXPECT_FALSE(controller->GameFinished);
    EXPECT_EQ(counter.toggles, 0);
    EXPECT_EQ(log.errorCount(), 0);
}

// The vehicle is out again before any waiting starts. The checks at 1.5 s and 2.1 s then bracket
// the two seconds, which shows that leaving does not cancel the countdown.
TEST_F(FinishAndFailTest, TheFailVolumeFailsTwoSecondsAfterTheFirstEntryEvenWhenLeftAgain) {
    volume("Fail", {0, 0, 0}).addComponent<LevelFailer>();
    GameObject& v = vehicle();
    enter(v);
    leave(v);
    playSeconds(1.5f);
    EXPECT_FALSE(controller->GameFailed);
    playSeconds(0.6f);
    EXPECT_TRUE(controller->GameFailed);
}

TEST_F(FinishAndFailTest, ASecondEntryOfTheFailVolumeStartsNoSecondCountdown) {
    volume("Fail", {0, 0, 0}).addComponent<LevelFailer>();
    GameObject& v = vehicle();
    enter(v);
    playSeconds(2.1f);
    ASSERT_TRUE(controller->GameFailed);
    controller->GameFailed = false;  // only to see whether anything raises it again
    leave(v);
    enter(v);
    // Longer than the 2 s countdown, so a second one started by this entry would have raised the
    // flag by now.
    playSeconds(3);
    EXPECT_FALSE(controller->GameFailed);
}

TEST_F(FinishAndFailTest, TheFinishLineStopsTheVehicleAndWinsFiveSecondsLaterOnEveryEntry) {
    volume("Finish", {0, 0, 0}).addComponent<Level1_2Fin>();
    GameObject& v = vehicle();
    for (int entry = 1; entry <= 2; ++entry) {
        SCOPED_TRACE(entry);
        // The first entry switched the driver off, so it is switched on again here; otherwise the
        // second round would pass without the finish line doing anything.
        v.getComponent<VehicleController>()->driverControl = true;
        enter(v);
        EXPECT_FALSE(v.getComponent<VehicleController>()->driverControl);
        playSeconds(4.8f);
        // The two checks fall at 4.8 s and 5.1 s after the entry, either side of the five seconds.
        EXPECT_FALSE(controller->GameFinished);
        playSeconds(0.3f);
        EXPECT_TRUE(finished());
        EXPECT_FALSE(v.getComponent<VehicleController>()->driverControl);
        // Both results of the win are taken back, so the second round can see a win of its own.
        controller->GameFinished = controller->pause = false;
        leave(v);
    }
}

TEST_F(FinishAndFailTest, TheFinishLineHaltsADrivingVehicle) {
    volume("Finish", {0, 0, 0}, {20, 4, 20}).addComponent<Level1_2Fin>();
    GameObject& v = vehicle();
    Rigidbody& vehicleBody = *v.getComponent<Rigidbody>();
    // A kinematic body would not move by its velocity. Gravity is off so that no falling speed
    // adds to the length measured at the end.
    vehicleBody.setKinematic(false);
    vehicleBody.setUseGravity(false);
    vehicleBody.setVelocity({10, 0, 0});
    playSeconds(0.6f);  // it crosses into the volume on its own
    EXPECT_NEAR(glm::length(vehicleBody.velocity()), 0, 1e-3f);
}

TEST_F(FinishAndFailTest, TheLakeFinishLoosensTheTreeTogglesTheWinchAndWins) {
    auto [treeJoint, counter] = lakeFinish();
    GameObject& v = vehicle();
    enter(v);
    EXPECT_EQ(treeJoint.breakForce, Level1LakeGame::kLooseBreakForce);
    // Each of the vehicle's colliders entering is an entry.
    const int togglesPerEntry = counter.toggles;
    EXPECT_GE(togglesPerEntry, 1);
    EXPECT_FALSE(v.getComponent<VehicleController>()->driverControl);
    playSeconds(5.1f);
    EXPECT_TRUE(finished());

    // A second entry sends the toggle again, which lets the winch go.
    leave(v);
    enter(v);
    EXPECT_EQ(counter.toggles, 2 * togglesPerEntry);
}

TEST_F(FinishAndFailTest, TheLakeFinishStillWinsOnceTheLoosenedTreeHasBrokenFree) {
    auto [treeJoint, counter] = lakeFinish();
    GameObject& v = vehicle();
    enter(v);
    leave(v);
    const int toggles = counter.toggles;
    // The joint goes away between two entries, as when the tree has torn loose. The next entry
    // must still toggle the winch and log no error although its joint is gone.
    rt.destroy(treeJoint);
    playSeconds(0.1f);
    enter(v);
    EXPECT_GT(counter.toggles, toggles);
    playSeconds(5.1f);
    EXPECT_TRUE(finished());
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(FinishAndFailTest, ALevelWithoutItsControllerReportsItOnceAndGoesOn) {
    // The controller is destroyed before the volume exists, so the fixture's controller pointer is
    // dead from here on and only the log is checked. The 3 s run past the 2 s countdown, when the
    // failure would be raised.
    rt.destroy(controller->gameObject());
    volume("Fail", {0, 0, 0}).addComponent<LevelFailer>();
    GameObject& v = vehicle();
    enter(v);
    playSeconds(3);
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(log.contains("GameCanvas"));
}

// Two entries with a code set must leave the win and fail flags, the driver switch and the log as
// they were.
TEST_F(FinishAndFailTest, TheAchievementVolumeChangesNothing) {
    auto& achievement = volume("Achievement", {0, 0, 0}).addComponent<Achivementer>();
    achievement.Ach1Code = "CgkI_first_drive";
    GameObject& v = vehicle();
    enter(v);
    leave(v);
    enter(v);
    playSeconds(1);
    EXPECT_FALSE(controller->GameFinished);
    EXPECT_FALSE(controller->GameFailed);
    EXPECT_TRUE(v.getComponent<VehicleController>()->driverControl);
    EXPECT_EQ(log.errorCount(), 0);
}

}  // namespace
}  // namespace offroad
