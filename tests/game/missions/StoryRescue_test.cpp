// The story missions' pieces: the rescue cut, the bleeding timer and its stage switch, the tow
// jeep, the rockfall, the aircraft and the ATV swap checkpoint.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/VehicleController.h"
#include "game/missions/AntonScript.h"
#include "game/missions/FellRockTarik.h"
#include "game/missions/LevelTarikSave.h"
#include "game/missions/MilitaryATVtoSUV.h"
#include "game/missions/TarikBleeds.h"
#include "game/missions/TarikHemmt.h"
#include "game/missions/TarikJipCekici.h"
#include "support/LevelFixture.h"

namespace offroad {
namespace {

class StoryTest : public test::LevelFixture {
  protected:
    // The vehicle starts at 2000 so that the rescue's change of mass shows, and it has no gravity,
    // so it stays at the height a cut puts it. The camera carries the listener, which puts the
    // listener where the shakes and cuts act.
    StoryTest() {
        dark = &darkPanel();
        camera = &rt.createObject("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<AudioListener>();
        vehicle = &body("Player", {-10, 0, 0});
        vehicle->getComponent<Rigidbody>()->setUseGravity(false);
        vehicle->getComponent<Rigidbody>()->setMass(2000);
        car = &vehicle->addComponent<VehicleController>();
        car->setEnabled(false);
    }
    void drive(const Vec3& to) { moveTo(*vehicle, to); }

    Image* dark = nullptr;
    GameObject* camera = nullptr;
    GameObject* vehicle = nullptr;
    VehicleController* car = nullptr;
};

// The checks fall at 0.9, 1.1 and 2.6 s after the entry. The panel is fully clear at the first and
// fully black at the second, by when the crate's child is shown, the JeepSink object is gone and
// the vehicle has its new mass and pose. By the third the screen is clear again.
TEST_F(StoryTest, TheRescueCutPutsTheHeavierVehicleAtItsNewPoseBehindTheDarkScreen) {
    GameObject& stage = rt.createObject("Stage");
    GameObject& helpers = rt.createObject("Helpers", &stage.transform());
    helpers.setActive(false);
    GameObject& cut = volume("RescueCut", {0, 0, 0});
    // The cut is moved under the stage, which makes the inactive helpers its sibling; they must be
    // switched on at once on entry, well before the screen goes dark.
    cut.transform().setParent(&stage.transform());
    cut.addComponent<TarikHemmt>();
    rt.createObject("RescuePose", &cut.transform())
        .transform()
        .setPositionAndRotation({25, 1, -5}, math::fromEuler({0, 90, 0}));
    GameObject& crate = rt.createObject("KasaHemmt");
    rt.createObject("Rescued", &crate.transform()).setActive(false);
    rt.createObject("JeepSink");

    drive({0, 0, 0});
    EXPECT_TRUE(helpers.activeSelf());
    playSeconds(0.9f);
    EXPECT_EQ(dark->color.w, 0);
    playSeconds(0.2f);
    EXPECT_EQ(dark->color, Color(0, 0, 0, 1));
    EXPECT_TRUE(crate.childObject(0).activeSelf());
    EXPECT_FALSE(rt.find("JeepSink"));
    const Rigidbody& loaded = *vehicle->getComponent<Rigidbody>();
    EXPECT_EQ(loaded.mass(), TarikHemmt::kLoadedMass);
    EXPECT_NEAR(glm::distance(vehicle->transform().position(), Vec3(25, 1, -5)), 0, 1e-3f);
    EXPECT_NEAR(vehicle->transform().eulerAngles().y, 90, 0.01f);
    EXPECT_TRUE(car->driverControl);
    EXPECT_FALSE(loaded.isKinematic());
    playSeconds(1.5f);
    EXPECT_EQ(dark->color, Color(0, 0, 0, 0));
    EXPECT_EQ(log.errorCount(), 0);
}

// The bleeding timer on the HUD, started by driving into the stage switch.
class BleedingTest : public StoryTest {
  protected:
    // Each test calls this itself with its own bleeding time, before it drives anywhere. The names
    // of the canvas and the timer matter, and so does the place of the timer as the canvas's
    // child, since the stage switch is given no reference to either.
    void build(float seconds) {
        GameObject& canvas = rt.createObject("BleedCanvas");
        GameObject& timerObject = rt.createObject("BleedTimer", &canvas.transform());
        // Switched off before the timer component is added, so the time does not start to run
        // until the stage switch shows the object.
        timerObject.setActive(false);
        bar = &rt.createObject("BleedBar", &timerObject.transform()).transform();
        // A height other than 1 lets a test see that only the width is scaled.
        bar->setLocalScale({1, 0.5f, 1});
        timer = &timerObject.addComponent<TarikBleeds>();
        timer->Bleeding = seconds;
        timer->BleedIcon = bar;
        volume("Start", {0, 0, 0}).addComponent<LevelTarikSave>();
    }
    Transform* bar = nullptr;
    TarikBleeds* timer = nullptr;
};

// With 4 s to go, the bar stands at 3 / 4 = 0.75 after one second. The checks at 3.8 s and 4.1 s
// bracket the end of the time, and at the failure the bar is at 0.
TEST_F(BleedingTest, TheBarShrinksAndThePlayerWhoDawdlesFails) {
    build(4);
    playSeconds(2);
    EXPECT_EQ(timer->Bleeding, 4) << "not started before the switch";
    drive({0, 0, 0});
    playSeconds(1);
    EXPECT_NEAR(bar->localScale().x, 0.75f, 0.02f);
    EXPECT_EQ(bar->localScale().y, 0.5f);
    playSeconds(2.8f);
    EXPECT_FALSE(controller->GameFailed);
    playSeconds(0.3f);
    EXPECT_TRUE(controller->GameFailed);
    EXPECT_EQ(bar->localScale().x, 0);
}

TEST_F(BleedingTest, AFinishInTimeIsNeverTurnedIntoAFailure) {
    build(0.5f);
    drive({0, 0, 0});
    // The win is set right after the entry, before the half second has run out. The 2 s that
    // follow take the timer well past its end, where it would otherwise have failed the level.
    controller->GameFinished = true;
    playSeconds(2);
    EXPECT_FALSE(controller->GameFailed);
}

// A timer of 0 or less in a scene is reported once as what it is and fails nothing.
TEST_F(BleedingTest, ANonPositiveBleedingTimeIsAContentProblemNotAFailure) {
    for (float seconds : {0.0f, -3.0f}) {
        SCOPED_TRACE(seconds);
        // Cleared for each value, so the count of one error below belongs to this round alone.
        log.clear();
        build(seconds);
        drive({0, 0, 0});
        playSeconds(1);
        EXPECT_FALSE(controller->GameFailed);
        EXPECT_EQ(log.errorCount(), 1);
        EXPECT_TRUE(log.contains("a bleeding time must be above 0"));
        // The bar keeps its full width: a time of 0 must not be divided by, and a negative one
        // must not turn the bar round.
        EXPECT_EQ(bar->localScale().x, 1);
        // The vehicle leaves so that the next round has a fresh entry. The canvas and the switch
        // are then destroyed because build() makes new ones with the same names, and the extra
        // frame lets the removal finish before they are looked up.
        drive({-10, 0, 0});
        rt.destroy(*rt.find("BleedCanvas"));
        rt.destroy(*rt.find("Start"));
        rt.runFrames(1, kFrame);
    }
}

// The trigger is placed inside the first stage, so the switch turns off the very stage it belongs
// to. The second stage must still come on, although the trigger's own object goes inactive with
// its parent.
TEST_F(StoryTest, TheStageSwitchWithReturnSwapsTheMissionsStages) {
    GameObject& stages = rt.createObject("Stages");
    GameObject& first = rt.createObject("First", &stages.transform());
    GameObject& second = rt.createObject("Second", &stages.transform());
    second.setActive(false);
    GameObject& trigger = volume("Back", {0, 0, 0});
    trigger.transform().setParent(&first.transform());
    trigger.addComponent<LevelTarikSave>().Return = true;
    drive({0, 0, 0});
    EXPECT_TRUE(second.activeSelf());
    EXPECT_FALSE(first.activeSelf());
}

class TowJeepTest : public StoryTest {
  protected:
    // The jeep starts kinematic and its joint has an anchor off the centre, so both the release
    // and the reset of the anchor to zero can be seen. No crane is made here; the test adds it
    // later.
    TowJeepTest() {
        jeep = &rt.createObject("Jeep");
        jeep->transform().setPosition({0, 0, 8});
        jeep->addComponent<Rigidbody>().setKinematic(true);
        jeep->addComponent<BoxCollider>();
        joint = &jeep->addComponent<ConfigurableJoint>();
        joint->anchor = {0, 1, -2};
        GameObject& stage = rt.createObject("State3");
        rt.createObject("Crossing", &stage.transform()).setActive(false);
        rt.createObject("KillThisMist");
        GameObject& hitch = volume("Hitch", {0, 0, 0});
        line = &hitch.addComponent<LineRenderer>();
        // The line needs its two points up front: point 0 follows the jeep and point 1 the crane.
        line->setPositionCount(2);
        tow = &hitch.addComponent<TarikJipCekici>();
        tow->Car = *jeep;
    }
    GameObject* jeep = nullptr;
    ConfigurableJoint* joint = nullptr;
    LineRenderer* line = nullptr;
    TarikJipCekici* tow = nullptr;
};

TEST_F(TowJeepTest, TheJeepIsJoinedAndItsLineRunsToTheCraneFoundLate) {
    drive({0, 0, 0});
    EXPECT_FALSE(jeep->getComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(joint->connectedBody.get(), vehicle->getComponent<Rigidbody>());
    EXPECT_EQ(joint->anchor, Vec3(0.0f));
    EXPECT_TRUE(rt.find("State3/Crossing"));
    EXPECT_FALSE(rt.find("KillThisMist"));

    // The drive itself already ran frames without a crane, so the errors so far are taken as the
    // base and only the ten frames below are counted.
    const int errorsWithoutCrane = log.errorCount();
    rt.runFrames(10, kFrame);
    EXPECT_EQ(log.errorCount(), errorsWithoutCrane + 10) << "an error each frame, no line";
    GameObject& crane = rt.createObject("myCrane");
    crane.transform().setPosition({30, 12, 0});
    // Emptied once the crane exists, so the final count of 0 covers only the frames in which it
    // can be found.
    log.clear();
    // Two frames leave room for the crane to be found by name and for the line to be drawn to it.
    rt.runFrames(2, kFrame);
    EXPECT_EQ(tow->Crane.get(), &crane);
    EXPECT_EQ(line->getPosition(1), Vec3(30, 12, 0));
    EXPECT_EQ(line->getPosition(0), jeep->transform().position());
    EXPECT_EQ(log.errorCount(), 0);
}

// The rock hangs kinematic at height 20 and must be released, with its sound, on entry. At the end
// it must be kinematic again and lower than it began, which shows that it really fell in between.
TEST_F(StoryTest, TheRockfallShakesTheCameraAndTheShakeDiesOut) {
    GameObject& rock = rt.createObject("DusecekKaya");
    rock.transform().setPosition({0, 20, 20});
    rock.addComponent<Rigidbody>().setKinematic(true);
    rock.addComponent<BoxCollider>();
    auto& sound = rock.addComponent<AudioSource>();
    sound.playOnAwake = false;
    sound.clip = "RockSlide";
    volume("Rockfall", {0, 0, 0}).addComponent<FellRockTarik>();
    drive({0, 0, 0});
    EXPECT_FALSE(rock.getComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(sound.isPlaying());

    // How far the camera jumps in a frame: at most the amplitude, which falls by 0.1 a second.
    auto jump = [&] {
        // Each call runs one frame and so also moves the shake on by a sixtieth of a second.
        const Vec3 before = camera->transform().position();
        rt.runFrames(1, kFrame);
        return glm::distance(before, camera->transform().position());
    };
    float largestEarly = 0;
    // One jump can be small by chance, so the largest of ten is taken: it has to stay within the
    // starting amplitude and yet be clearly more than nothing.
    for (int i = 0; i < 10; ++i)
        largestEarly = std::max(largestEarly, jump());
    EXPECT_LE(largestEarly, FellRockTarik::kShakeStart);
    EXPECT_GT(largestEarly, 0.02f);
    // With the ten frames above this comes to about 1.57 s after the entry, just past the point
    // where the shake has died out.
    playSeconds(1.4f);
    EXPECT_NEAR(jump(), 0, 1e-5f) << "gone after 1.5 s";
    playSeconds(3.5f);
    EXPECT_TRUE(rock.getComponent<Rigidbody>()->isKinematic()) << "held where it came to";
    EXPECT_LT(rock.transform().position().y, 20);
}

// The speed starts at 2 and gains 4 a second up to the limit in roGo: 6 after one second, 12 after
// 2.5 s, and no more after that. The first second, before Started is set, must not move the
// aircraft at all.
TEST_F(StoryTest, TheAircraftSpeedsUpByFourUnitsASecondEachSecond) {
    GameObject& plane = rt.createObject("AntonovObj");
    auto& anton = plane.addComponent<AntonScript>();
    anton.Speed = 2;
    anton.roGo = 12;
    playSeconds(1);
    EXPECT_EQ(plane.transform().position(), Vec3(0.0f)) << "idle until started";
    anton.Started = true;
    playSeconds(1);
    EXPECT_NEAR(anton.Speed, 6, 0.05f);
    playSeconds(2);
    EXPECT_NEAR(anton.Speed, 12, 1e-4f);
    playSeconds(1);
    EXPECT_EQ(anton.Speed, 12);
    // 2 → 12 in 2.5 s covers 17.5, then 12 a second for the 1.5 s left.
    EXPECT_NEAR(plane.transform().position().z, 17.5f + 12 * 1.5f, 0.3f);
}

// The swap stage of the aircraft mission, loaded as a scene: the ATV, the next stage, the
// aircraft with its boarding volume, and the swap volume.
constexpr const char* kSwapScene = R"({ "name": "Level5", "objects": [
  { "name": "GameCanvas", "tag": "GameController", "components": [
      { "type": "CanvasScaler" }, { "type": "PauseResumeMenu", "myScale": "GameCanvas" } ],
    "children": [ { "name": "MenuDarkPanel", "components": [ { "type": "Image", "color": [0, 0, 0, 0] } ] },
                  { "name": "InGame" } ] },
  { "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "AudioListener" } ] },
  { "name": "ATV", "tag": "Player", "position": [-10, 0, 0], "components": [
      { "type": "Rigidbody", "isKinematic": true }, { "type": "BoxCollider" },
      { "type": "VehicleController", "enabled": false, "tiltSteering": true } ] },
  { "name": "Swap", "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4] },
                                    { "type": "MilitaryATVtoSUV" } ] },
  { "name": "State6", "children": [ { "name": "SuvStage", "active": false } ] },
  { "name": "AntonovObj", "position": [0, 0, 100], "components": [
      { "type": "BoxCollider", "isTrigger": true, "size": [10, 6, 10] },
      { "type": "AntonScript", "roGo": 6 } ] },
  { "name": "Temporary", "tag": "Temporary", "position": [50, 0, 100], "components": [
      { "type": "Rigidbody", "isKinematic": true }, { "type": "BoxCollider" } ] } ] })";

// These tests load their scene through the scene manager instead of building it in a fixture,
// because one of them loads it a second time. The objects are new after each load, while the
// preferences belong to the runtime and carry the checkpoint across.
class SwapTest : public ::testing::Test {
  protected:
    SwapTest() {
        rt.log().addSink(&log);
        // The scene is registered with a function that parses the text afresh on each load, so a
        // restart begins with the ATV, the stages and the aircraft as written above.
        rt.scenes().addScene({5, "Level5", {}, [](Runtime& r) {
                                  SceneLoader(r, ".").loadText(kSwapScene, "Level5.json");
                              }});
    }
    void start() {
        // A failed load ends only this helper, not the test that called it, and is still recorded
        // as a failure. The frame after the load lets the components start before a test touches
        // them.
        ASSERT_TRUE(rt.scenes().loadNow("Level5"));
        rt.runFrames(1, kFrame);
    }
    // Adding 0.5 before the cast rounds to the nearest frame, so a product that lands just below a
    // whole number does not lose one: 0.4 s gives 24.5, cut to 24.
    void play(float seconds) { rt.runFrames(static_cast<int>(seconds * 60 + 0.5f), kFrame); }
    // This and the lookups below search anew on each call, since a reference kept across start()
    // would point into the scene that was replaced.
    VehicleController& atv() { return rt.require("ATV").requireComponent<VehicleController>(); }
    PauseResumeMenu& controller() {
        return rt.require("GameCanvas").requireComponent<PauseResumeMenu>();
    }
    float darkness() { return rt.require("MenuDarkPanel").requireComponent<Image>().color.w; }
    // The lookup by path comes back empty while SuvStage is inactive, so a result means that the
    // stage has been switched on.
    bool swapped() { return rt.find("State6/SuvStage") != nullptr; }
    AntonScript& plane() { return rt.require("AntonovObj").requireComponent<AntonScript>(); }

    static constexpr float kFrame = 1.0f / 60.0f;
    CaptureSink log;
    Runtime rt;
};

// The checks fall at 1, 2.2 and 2.6 s after the ATV is placed in the swap volume. The checkpoint
// is stored while the screen is still darkening, before the stage changes; by the second check the
// swap is done, and by the third the screen is clear.
TEST_F(SwapTest, TheSwapTakesTheAtvAwayStartsTheAircraftAndIsRemembered) {
    start();
    // Some fog is set first, so that the density of 0 after the swap is a change and not just the
    // starting value.
    rt.service<RenderSettings>().fogDensity = 0.02f;
    rt.require("ATV").transform().setPosition({0, 0, 0});
    play(1);
    EXPECT_EQ(rt.prefs().getInt("atvtoSuv"), 1);
    EXPECT_GT(darkness(), 0.9f);
    EXPECT_FALSE(swapped());
    play(1.2f);
    EXPECT_TRUE(swapped());
    EXPECT_FALSE(atv().driverControl);
    EXPECT_FALSE(atv().tiltSteering);
    EXPECT_TRUE(plane().Started);
    EXPECT_FALSE(rt.require("Main Camera").requireComponent<AudioListener>().enabled());
    EXPECT_EQ(rt.service<RenderSettings>().fogDensity, 0);
    play(0.4f);
    EXPECT_EQ(darkness(), 0);
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(SwapTest, AFailedAttemptAfterTheSwapRestartsAtTheSwappedStageWithoutTheFade) {
    start();
    rt.require("ATV").transform().setPosition({0, 0, 0});
    play(2.5f);
    ASSERT_TRUE(swapped());
    // The loss must not clear the stored checkpoint. The second start() therefore finds it still
    // at 1, and the swap comes with the ATV left at its starting place, away from the volume.
    controller().GameFailed = true;  // lost after the swap; the fail panel's restart reloads
    start();
    play(2);
    // On this path the swap comes between 2 s and 2.2 s after the load, and the screen is clear on
    // both sides of it.
    EXPECT_FALSE(swapped());
    EXPECT_EQ(darkness(), 0);
    play(0.2f);
    EXPECT_TRUE(swapped());
    EXPECT_FALSE(atv().driverControl);
    EXPECT_TRUE(plane().Started);
    EXPECT_EQ(darkness(), 0) << "no fade on this path";
}

TEST_F(SwapTest, BoardingTheAircraftWinsAndClearsTheCheckpoint) {
    // Set before the load, so the level starts from the checkpoint and the swap comes by itself,
    // without a drive into the swap volume.
    rt.prefs().setInt("atvtoSuv", 1);
    start();
    play(2.2f);
    // The position is read at this moment because the started aircraft has already moved on from
    // where the scene put it.
    rt.require("ATV").transform().setPosition(rt.require("AntonovObj").transform().position());
    play(0.1f);
    EXPECT_TRUE(controller().GameFinished);
    EXPECT_TRUE(controller().pause);
    // The win resets the checkpoint, so the next attempt at the level begins with the ATV stage
    // again.
    EXPECT_EQ(rt.prefs().getInt("atvtoSuv"), 0);
    // The truck getting there afterwards changes nothing.
    rt.require("Temporary")
        .transform()
        .setPosition(rt.require("AntonovObj").transform().position());
    // The first arrival has decided the level; the truck now enters the same volume that fails it
    // when it comes first.
    play(0.1f);
    EXPECT_FALSE(controller().GameFailed);
}

// The checkpoint is not set and no one enters the swap volume, so the aircraft has not been
// started and is still at z = 100. The truck reaching it must fail and pause the level even so.
TEST_F(SwapTest, TheTemporaryTruckReachingTheAircraftFirstFails) {
    start();
    rt.require("Temporary")
        .transform()
        .setPosition(rt.require("AntonovObj").transform().position());
    play(0.1f);
    EXPECT_TRUE(controller().GameFailed);
    EXPECT_TRUE(controller().pause);
    EXPECT_FALSE(controller().GameFinished);
}

}  // namespace
}  // namespace offroad
