// The hook button, the jointed-load cut and the character that goes limp when shot.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/VehicleController.h"
#include "game/vehicle/GancaDummesi.h"
#include "game/vehicle/GearShifter.h"
#include "game/vehicle/JointCleaner.h"
#include "game/vehicle/KillJoint.h"
#include "support/LevelFixture.h"

namespace offroad {
namespace {

// Takes the winch's place and counts the toggle messages, so the button can be tested without
// trees or a cable.
class HookToggles : public Component {
    OFFROAD_COMPONENT(HookToggles)
  public:
    int toggles = 0;
    void StartSearch() { ++toggles; }
};
OFFROAD_REGISTER(HookToggles, Component) {
    // The button's message is delivered by this name.
    t.handler("StartSearch", &HookToggles::StartSearch);
}

using HookButtonTest = test::LevelFixture;

TEST_F(HookButtonTest, APressIsTheWinchToggle) {
    auto& winch = rt.createObject("TruckHookMsg").addComponent<HookToggles>();
    auto& button = rt.createObject("HookButton").addComponent<GancaDummesi>();
    // Gives the button a frame to start up before it is pressed. The winch already exists by then.
    rt.runFrames(1, kFrame);
    rt.sendMessage(button.gameObject(), "Basildi");
    EXPECT_EQ(winch.toggles, 1);
}

// A winch on a vehicle parked for another mission does not count: the button goes too.
TEST_F(HookButtonTest, WithoutAWinchInPlayTheButtonIsGoneNotBroken) {
    // The first pass has no winch at all; the second has one under an inactive vehicle.
    for (bool parkedWinch : {false, true}) {
        SCOPED_TRACE(parkedWinch);
        if (parkedWinch) {
            GameObject& parked = rt.createObject("ParkedTruck");
            // Has the name the button looks for, but is not active because its parent is switched
            // off.
            rt.createObject("TruckHookMsg", &parked.transform());
            parked.setActive(false);
        }
        // Held as a `Ref`, which tests false once the object is destroyed. A plain pointer could
        // not be checked after that.
        Ref<GameObject> button = rt.createObject("HookButton");
        button->addComponent<GancaDummesi>();
        rt.runFrames(2, kFrame);
        EXPECT_FALSE(button);
    }
    EXPECT_EQ(log.errorCount(), 0);
}

// The stuck-colleague cut: the load hangs from "JeepSink" by a configurable joint and a line
// ("CubeLiner"); the truck comes into the volume and is set down at the cut's mark.
class KillJointTest : public test::LevelFixture {
  protected:
    KillJointTest() {
        // Starts away from the cut at the origin, so the first entry is the one the test makes.
        truck = &body("Player", {-10, 0, 0});
        truck->getComponent<Rigidbody>()->setUseGravity(false);  // set down, it stays put
        car = &truck->addComponent<VehicleController>();
        car->setEnabled(false);
        // Off at first, so finding it on later proves that the cut shifted the lever to High.
        car->rearWheelDrive = false;
        GameObject& lever = rt.createObject("GearShifter");
        // Same child order as the lever needs elsewhere: the knob, then the slots for High, Normal
        // and Reverse.
        for (const char* child : {"Knob", "HighSlot", "NormalSlot", "ReverseSlot"})
            rt.createObject(child, &lever.transform());
        lever.addComponent<AudioSource>().playOnAwake = false;
        auto& shifter = lever.addComponent<GearShifter>();

        GameObject& sink = rt.createObject("JeepSink");
        // Kinematic, so it stays in place when its joint is removed.
        sink.addComponent<Rigidbody>().setKinematic(true);
        sink.addComponent<ConfigurableJoint>();
        rt.createObject("CubeLiner");
        dark = &darkPanel();

        GameObject& cut = volume("Cut", {0, 0, 0});
        cut.addComponent<KillJoint>().myS = &shifter;
        GameObject& mark = rt.createObject("Mark", &cut.transform());
        // Far from the cut, so the truck cannot reach the mark by drifting.
        mark.transform().setPositionAndRotation({30, 1, 5}, math::fromEuler({0, 90, 0}));
    }
    GameObject* truck = nullptr;
    VehicleController* car = nullptr;
    Image* dark = nullptr;
};

TEST_F(KillJointTest, TheCutLoosensTheLoadAndSetsTheTruckDownBehindTheDarkScreen) {
    moveTo(*truck, {0, 0, 0});
    EXPECT_EQ(rt.require("JeepSink").getComponent<ConfigurableJoint>(), nullptr);
    EXPECT_EQ(rt.find("CubeLiner"), nullptr);
    EXPECT_TRUE(car->rearWheelDrive) << "in High";
    playSeconds(1.1f);
    EXPECT_EQ(dark->color, Color(0, 0, 0, 1));
    EXPECT_NEAR(glm::distance(truck->transform().position(), Vec3(30, 1, 5)), 0, 1e-3f);
    EXPECT_TRUE(car->driverControl);
    EXPECT_FALSE(truck->getComponent<Rigidbody>()->isKinematic());
    playSeconds(1.5f);
    EXPECT_EQ(dark->color, Color(0, 0, 0, 0));
    EXPECT_EQ(log.errorCount(), 0);

    moveTo(*truck, {0, 0, 0});  // once per level
    // Longer than the 1.1 seconds that sufficed for the first move. The truck staying at the
    // origin therefore means that the cut did not run again.
    playSeconds(1.2f);
    EXPECT_NEAR(glm::distance(truck->transform().position(), Vec3(0, 0, 0)), 0, 1e-3f);
}

// A character on the truck's bed: hips, a thigh and a shin, each on a hinge.
class JointCleanerTest : public test::LevelFixture {
  protected:
    // `bodyOnRoot` decides whether the vehicle carries a rigidbody, the one difference between the
    // two tests. The cleaner is added last, when the limbs and their hinges are in place, and a
    // frame then lets it start.
    void build(bool bodyOnRoot) {
        GameObject& truck = rt.createObject("Truck");
        if (bodyOnRoot) truck.addComponent<Rigidbody>().setKinematic(true);
        hips = &rt.createObject("charrig:Hips", &truck.transform());
        // The limbs form a chain, so a search from the hips finds them all.
        GameObject& thigh = rt.createObject("Thigh", &hips->transform());
        GameObject& shin = rt.createObject("Shin", &thigh.transform());
        for (GameObject* limb : {hips, &thigh, &shin}) {
            // Without gravity the limbs do not fall while the tests wait.
            limb->addComponent<Rigidbody>().setUseGravity(false);
            limb->addComponent<HingeJoint>();
        }
        hips->addComponent<JointCleaner>();
        rt.runFrames(1, kFrame);
    }
    // The search includes the hips themselves, so the full character counts three joints.
    std::vector<HingeJoint*> joints() const { return hips->getComponentsInChildren<HingeJoint>(); }
    GameObject* hips = nullptr;
};

TEST_F(JointCleanerTest, AShotCharacterGoesLimpAndTheMissionFailsThreeSecondsLater) {
    build(true);
    rt.sendMessage(*hips, "KillMe");
    rt.runFrames(1, kFrame);
    EXPECT_TRUE(joints().empty());
    playSeconds(2.9f);
    EXPECT_FALSE(controller->GameFailed);
    playSeconds(0.2f);
    EXPECT_TRUE(controller->GameFailed);
}

// All three hinges stay, with no connected body, which ties them to the world. The mission still
// fails after the same delay, so the failure does not depend on the joints being removed.
TEST_F(JointCleanerTest, WithoutABodyOnTheVehicleTheJointsStayOnTheWorld) {
    build(false);
    rt.sendMessage(*hips, "KillMe");
    rt.runFrames(1, kFrame);
    // An assertion, because an empty list would let the loop below pass without checking anything.
    ASSERT_EQ(joints().size(), 3u);
    for (HingeJoint* joint : joints())
        EXPECT_FALSE(joint->connectedBody);
    playSeconds(3.1f);
    EXPECT_TRUE(controller->GameFailed);
}

}  // namespace
}  // namespace offroad
