/*
 * Moves a vehicle through trigger zones that change the camera rig's pose or the fog and far clip
 * plane, and checks the component that takes over the scene's fog and switches the audio listener.
 * In the zone tests the vehicle is placed along z and frames are run so that physics can report
 * entries and exits; the tests then read the rig's target pose, or the camera and render settings.
 * The underwater tests need no vehicle and build their own runtime.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Runtime.h"
#include "game/camera/ActionCamChanger.h"
#include "game/camera/CamObject.h"
#include "game/camera/CamUnderWater.h"
#include "game/camera/FogCamChanger.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A vehicle tagged "Player" with two colliders (body and cab), its camera rig, and zones placed
// along +z that it is moved through by hand.
class CameraZonesTest : public ::testing::Test {
  protected:
    CameraZonesTest() {
        vehicle = &rt.createObject("Truck");
        vehicle->setTag("Player");
        vehicle->transform().setPosition({0, 0, -30});
        body = &vehicle->addComponent<Rigidbody>();
        // A kinematic body is not pulled by gravity, so the vehicle stays exactly where a test
        // puts it.
        body->setKinematic(true);
        vehicle->addComponent<BoxCollider>();
        GameObject& cab = rt.createObject("Cab", &vehicle->transform());
        cab.setTag("Player");
        // The cab has its own tagged collider, so one crossing can reach a zone twice. A zone that
        // saved the rig's pose again on the second entry would store its own pose and later give
        // that back.
        cab.addComponent<BoxCollider>().setCenter({0, 1, 0});
        GameObject& rigObject = rt.createObject("CamObject", &vehicle->transform());
        rigObject.setTag("CamObject");
        rigObject.transform().setLocalPosition({0, 3, -6});
        rig = &rigObject.addComponent<CamObject>();
    }
    template <class Zone>
    Zone& zone(float z) {
        GameObject& object = rt.createObject("Zone");
        object.transform().setPosition({0, 0, z});
        auto& box = object.addComponent<BoxCollider>();
        box.setTrigger(true);
        // Ten units deep, so a zone reaches 5 units either side of its z; the vehicle's start at
        // -30 is well outside the zones used here.
        box.setSize({10, 10, 10});
        return object.addComponent<Zone>();
    }
    void moveTo(float z) {
        body->setPosition({0, 0, z});
        // Several frames, because the physics step that notices the move may come a frame late;
        // after a single frame the entry or exit might not have been reported yet.
        rt.runFrames(3, kFrame);
    }

    Runtime rt;
    GameObject* vehicle = nullptr;
    Rigidbody* body = nullptr;
    CamObject* rig = nullptr;
};

TEST_F(CameraZonesTest, AnActionZoneSetsItsPoseAndGivesTheOldOneBack) {
    auto& action = zone<ActionCamChanger>(0);
    action.Poses = {4, 2, 0};
    action.Rots = {10, -90, 0};
    moveTo(-30);
    const Vec3 ownPos = rig->myPos, ownRot = rig->myRot;
    for (int visit = 0; visit < 2; ++visit) {  // out and back in applies it again
        SCOPED_TRACE(visit);
        moveTo(0);
        EXPECT_EQ(rig->myPos, action.Poses);
        EXPECT_EQ(rig->myRot, action.Rots);
        moveTo(30);
        EXPECT_EQ(rig->myPos, ownPos);
        EXPECT_EQ(rig->myRot, ownRot);
    }
}

// Each zone gives back what it saved at its own entry, whatever the other zone has done since. The
// vehicle leaves in the order it entered, not the reverse, so it ends outside both zones with the
// first one's pose.
TEST_F(CameraZonesTest, OverlappingActionZonesHandThePosesBackInTurn) {
    auto& first = zone<ActionCamChanger>(0);
    first.Poses = {1, 1, 1};
    // The zones span -5 to 5 and 1 to 11 along z and share 1 to 5. So -2 is in the first only, 3
    // in both, 8 in the second only and 30 in neither.
    auto& second = zone<ActionCamChanger>(6);
    second.Poses = {2, 2, 2};
    moveTo(-30);
    const Vec3 own = rig->myPos;
    moveTo(-2);  // the first only
    EXPECT_EQ(rig->myPos, Vec3(1, 1, 1));
    moveTo(3);  // both: the second saves the first's pose
    EXPECT_EQ(rig->myPos, Vec3(2, 2, 2));
    moveTo(8);  // out of the first, which gives back the rig's own pose
    EXPECT_EQ(rig->myPos, own);
    moveTo(30);  // out of the second, which gives back the first's
    EXPECT_EQ(rig->myPos, Vec3(1, 1, 1));
}

TEST_F(CameraZonesTest, AnExitBeforeAnyEntryIsIgnored) {
    auto& action = zone<ActionCamChanger>(0);
    action.Poses = {9, 9, 9};
    // A log drifting in finds the rig, but only the vehicle's entry saves a pose.
    GameObject& log = rt.createObject("Log");
    log.addComponent<Rigidbody>().setKinematic(true);
    log.addComponent<BoxCollider>();
    rt.runFrames(3, kFrame);
    // Without the rig found, the exit below could be ignored for that reason alone, and the test
    // would say nothing about the missing saved pose.
    ASSERT_TRUE(action.myObject);
    rig->myPos = {1, 2, 3};
    // Called by hand, since the vehicle is still at -30 and physics would report no exit for it.
    action.onTriggerExit(*vehicle->getComponent<BoxCollider>());
    EXPECT_EQ(rig->myPos, Vec3(1, 2, 3));
}

TEST_F(CameraZonesTest, AFogZoneDrawsFarClipAndFogTowardsItsTargets) {
    GameObject& cam = rt.createObject("Main Camera");
    cam.setTag("MainCamera");
    Camera& camera = cam.addComponent<Camera>();
    camera.farClipPlane = 1000;
    RenderSettings& render = rt.service<RenderSettings>();
    render.fogDensity = 0.01f;
    auto& fog = zone<FogCamChanger>(0);
    fog.Cam = 200;
    fog.Fog = 0.05f;
    rt.runFrames(60, kFrame);
    EXPECT_EQ(camera.farClipPlane, 1000);  // idle until the player arrives
    body->setPosition({0, 0, 0});
    rt.runFrames(60, kFrame);
    // (1 − 1/60)^60 ≈ 0.364 of the way is left after a second; the arrival is noticed at the
    // first physics step, which may come a frame late at 60 frames a second.
    const float left = std::pow(1 - kFrame, 60.0f);
    // That is about 200 + 292 = 492. A start one frame late leaves 0.371 instead of 0.365, which
    // is 5 units of the 800 and inside the tolerance of 8; the fog check allows the same one per
    // cent.
    EXPECT_NEAR(camera.farClipPlane, 200 + 800 * left, 800 * 0.01f);
    EXPECT_NEAR(render.fogDensity, 0.05f - 0.04f * left, 0.04f * 0.01f);
    body->setPosition({0, 0, 100});  // leaving does not stop it
    // Ten more seconds shrink the remaining gap of about 292 to roughly 0.01, so the check would
    // fail if the easing had stopped at the exit.
    rt.runFrames(600, kFrame);
    EXPECT_NEAR(camera.farClipPlane, 200, 0.1f);
}

TEST_F(CameraZonesTest, AFogZoneTargetOfZeroLeavesThatValueAlone) {
    GameObject& cam = rt.createObject("Main Camera");
    cam.setTag("MainCamera");
    Camera& camera = cam.addComponent<Camera>();
    camera.farClipPlane = 1000;
    rt.service<RenderSettings>().fogDensity = 0.01f;
    auto& fog = zone<FogCamChanger>(0);
    // Only Fog is given; Cam keeps its initial value, the zero of the test's name. Were zero taken
    // as a real target, the far clip plane would be drawn down towards nothing.
    fog.Fog = 0.05f;
    moveTo(0);
    rt.runFrames(60, kFrame);
    EXPECT_EQ(camera.farClipPlane, 1000);
    EXPECT_GT(rt.service<RenderSettings>().fogDensity, 0.01f);
}

TEST(CamUnderWaterTest, TakesTheScenesFogAndEveryLowPassFilter) {
    Runtime rt;
    RenderSettings& render = rt.service<RenderSettings>();
    render.fogColor = {0.3f, 0.4f, 0.5f, 1};
    render.fogDensity = 0.02f;
    // Neither filter is on the camera or below it, so the count of two shows that the whole scene
    // is searched.
    rt.createObject("Radio").addComponent<AudioLowPassFilter>();
    rt.createObject("Engine").addComponent<AudioLowPassFilter>();
    GameObject& cam = rt.createObject("Main Camera");
    cam.addComponent<AudioListener>();
    GameObject& bubbles = rt.createObject("Bubbles", &cam.transform());
    auto& under = cam.addComponent<CamUnderWater>();
    // Set before the first frame to show that starting up replaces it: the check below finds 5000,
    // not 1.
    under.OverCutOff = 1;
    rt.frame(kFrame);
    EXPECT_EQ(under.FogStandart, render.fogColor);
    EXPECT_FLOAT_EQ(under.NormalFogDist, 0.02f);
    EXPECT_EQ(under.OverCutOff, 5000);
    EXPECT_EQ(under.sounds().size(), 2u);
    EXPECT_FALSE(bubbles.activeSelf());
    EXPECT_EQ(render.fogDensity, 0.02f);  // kept, not applied
}

TEST(CamUnderWaterTest, AudioSetTurnsTheListenerOnOnlyForOne) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        bool on;
    };
    // Only a stored value of exactly 1 turns the listener on; a missing key counts as off, and so
    // do 2 and -1, which a plain test for non-zero would let through.
    const Case cases[] = {{"missing", std::nullopt, false},
                          {"off", 0, false},
                          {"on", 1, true},
                          {"out of range", 2, false},
                          {"negative", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        GameObject& cam = rt.createObject("Main Camera");
        auto& listener = cam.addComponent<AudioListener>();
        cam.addComponent<CamUnderWater>();
        if (c.stored) rt.prefs().setInt("Audio", *c.stored);
        // Starts the listener in the opposite state, so the check passes only if the message
        // itself switched it.
        listener.setEnabled(!c.on);
        rt.sendMessage(cam, "AudioSet");
        EXPECT_EQ(listener.enabled(), c.on);
    }
}

}  // namespace
}  // namespace offroad
