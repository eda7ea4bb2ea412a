/*
 * Checks how the engine's heat rises, falls, shows and finally fails the mission. The fixture
 * builds a small level in which the vehicle's controller is switched off, so throttle, engine
 * speed and drive flags keep the values a test gives them. A test sets `Heat` and those inputs,
 * runs frames or sends the water messages by name, and then reads the results from the scene:
 * gauge scale and colour, played sounds, spawned objects, text keys and the menu's failure flag.
 * Timers live in the component across frames, so the order and length of the runs inside a test
 * matter.
 */
#include "game/vehicle/EngineHeat.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/vehicle/VehicleController.h"
#include "game/camera/CamObject.h"
#include "game/flow/PauseResumeMenu.h"

namespace offroad {
namespace {

// Fifty frames a second. The expected cooling figures depend on this length because part of the
// cooling grows with the square of the frame time.
constexpr float kFrame = 0.02f;

// Stands in for the info text channel.
class HeatKeys : public Component {
    OFFROAD_COMPONENT(HeatKeys)
  public:
    // Kept in order of arrival with repeats, so a test can count how often the same warning came.
    std::vector<std::string> keys;
    void LangThis(std::string key) { keys.push_back(std::move(key)); }
};
OFFROAD_REGISTER(HeatKeys, Component) {
    // The handler name is what a sender addresses; without this entry the message would not reach
    // the recorder.
    t.handler("LangThis", &HeatKeys::LangThis);
}

// A level with just what the heat needs: the vehicle (its controller off, so throttle and
// engine speed are set by hand), its bonnet on a hinge, the rig, the level controller, the info
// text and the gauge.
class EngineHeatTest : public ::testing::Test {
  protected:
    // Builds the whole level and then runs one frame, so start-up work is done before a test body
    // begins. That frame has no throttle set by a test.
    EngineHeatTest() {
        GameObject& canvas = rt.createObject("GameCanvas");
        canvas.setTag("GameController");
        menu = &canvas.addComponent<PauseResumeMenu>();
        menu->setEnabled(false);  // only its flags matter here
        keys = &rt.createObject("InfoText").addComponent<HeatKeys>();

        GameObject& vehicle = rt.createObject("Truck");
        vehicle.setTag("Player");
        vehicle.transform().setPosition({5, 0, 5});
        // Kinematic, so the truck stays at (5, 0, 5) and the positions the tests expect hold.
        vehicle.addComponent<Rigidbody>().setKinematic(true);
        car = &vehicle.addComponent<VehicleController>();
        car->setEnabled(false);
        // With a limit of 100, `Heat` reads as a percentage: 90 is a ratio of 0.9.
        car->heatLimit = 100;
        car->maxEngineRpm = 4000;
        GameObject& bonnet = rt.createObject("kapot", &vehicle.transform());
        // In world space this is (5, 1, 7), the point where the steam test expects its puff.
        bonnet.transform().setLocalPosition({0, 1, 2});
        bonnet.addComponent<Rigidbody>();
        hinge = &bonnet.addComponent<HingeJoint>();
        hinge->connectedBody = Ref<Rigidbody>(vehicle.getComponent<Rigidbody>());
        GameObject& rigObject = rt.createObject("CamObject", &vehicle.transform());
        rigObject.setTag("CamObject");
        rig = &rigObject.addComponent<CamObject>();

        GameObject& gui = rt.createObject("GUIEngine");
        gui.addComponent<AudioSource>().playOnAwake = false;
        heat = &gui.addComponent<EngineHeat>();
        // The same name is used to count plays in the audio record.
        heat->TissSound = "Hiss";
        GameObject& bar = rt.createObject("HeatBar", &gui.transform());
        heat->HeatMeter = Ref<Transform>(&bar.transform());
        heat->HeatFiller =
            Ref<Image>(&rt.createObject("Fill", &bar.transform()).addComponent<Image>());
        heat->HeatIc =
            Ref<RawImage>(&rt.createObject("Icon", &gui.transform()).addComponent<RawImage>());
        // Templates to copy from. The tests look for the spawned copies by these same names.
        smoke = &rt.createTemplate("Smoke");
        steam = &rt.createTemplate("Steam");
        heat->Mist = Ref<GameObject>(smoke);
        heat->Fiss = Ref<GameObject>(steam);
        rt.frame(kFrame);
    }
    // `rpmShare` is a fraction of the maximum: 0.5 sets 2000 of 4000. The values hold until the
    // next call, since the disabled controller does not overwrite them.
    void drive(float throttle, float rpmShare, bool front, bool rear) {
        car->throttleInput = throttle;
        car->engineRpm = rpmShare * car->maxEngineRpm;
        car->frontWheelDrive = front;
        car->rearWheelDrive = rear;
    }
    // Adding a half rounds to the nearest frame count, so a quotient such as 474.99 still gives
    // 475 frames instead of losing one.
    void seconds(float s) { rt.runFrames(static_cast<int>(s / kFrame + 0.5f), kFrame); }

    Runtime rt;
    PauseResumeMenu* menu = nullptr;
    HeatKeys* keys = nullptr;
    VehicleController* car = nullptr;
    HingeJoint* hinge = nullptr;
    CamObject* rig = nullptr;
    EngineHeat* heat = nullptr;
    GameObject* smoke = nullptr;
    GameObject* steam = nullptr;
};

// The expected rate is throttle × engine speed share × a drive factor: 0.25 when the front wheels
// drive, with or without the rear, and 0.5 for the rear alone. Half gas at half revs in High gives
// 0.5 × 0.5 × 0.5 = 0.125 a second.
TEST_F(EngineHeatTest, HeatsByDriveModeThrottleAndEngineSpeed) {
    struct Case {
        const char* name;
        float throttle, rpmShare;
        bool front, rear;
        float perSecond;
    };
    const Case cases[] = {
        {"Normal, full gas at the limiter", 1, 1, true, true, 0.25f},
        {"High, full gas at the limiter", 1, 1, false, true, 0.5f},
        {"High, half gas at half revs", 0.5f, 0.5f, false, true, 0.125f},
        {"Normal, half gas", 0.5f, 1, true, false, 0.125f},
        {"no drive flag", 1, 1, false, false, 0},
        {"braking heats nothing", -1, 1, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Started afresh in the middle of the range, well away from the floor at 0 and the limit
        // at 100.
        heat->Heat = 50;
        drive(c.throttle, c.rpmShare, c.front, c.rear);
        seconds(2);
        // Braking lets the cooling timer run, but five seconds have not passed.
        EXPECT_NEAR(heat->Heat, 50 + 2 * c.perSecond, 1e-3);
    }
}

// Ten seconds at 0.5 a second take the heat from 50 to 55. The release then starts the wait, and
// the two checks at 4.9 and 5.9 seconds lie on either side of its end.
TEST_F(EngineHeatTest, CoolsOutOfWaterOnlyFiveSecondsAfterTheThrottleIsReleased) {
    heat->Heat = 50;
    drive(1, 1, false, true);
    seconds(10);
    const float hot = heat->Heat;
    EXPECT_NEAR(hot, 55, 1e-2);
    drive(0, 0, false, true);
    seconds(4.9f);
    EXPECT_FLOAT_EQ(heat->Heat, hot);  // not yet
    seconds(1);
    // Then Δt² + 0.25 Δt a frame: 0.27 a second at 50 frames a second.
    const float cooling = heat->Heat;
    EXPECT_LT(cooling, hot);
    // Measured only after cooling has begun, so the exact frame on which the wait ends does not
    // matter. 500 frames of 0.0004 + 0.005 take off 2.7.
    seconds(10);
    EXPECT_NEAR(heat->Heat, cooling - 10 * (kFrame + 0.25f), 1e-2);
}

// At 0.02 s a frame the water takes 1000 × 0.0004 = 0.4, or 20 a second, against 0.5 a second of
// heating. One second therefore leads from 90 to about 70.5.
TEST_F(EngineHeatTest, WaterCoolsAboutAThousandTimesTheFrameTimeASecond) {
    heat->Heat = 90;
    drive(1, 1, false, true);
    rt.sendMessage(rt.require("GUIEngine"), "GetinWater");
    seconds(1);
    // Per frame: +0.5 Δt heating, −(1000 Δt² + 0) cooling with the throttle held.
    EXPECT_NEAR(heat->Heat, 90 + 0.5f - 1000 * kFrame, 0.05f);
    // Five more seconds would take off about 97 from 70.5, so the floor must hold. The heat added
    // in a frame is smaller than the cooling, which is why an exact 0 can be expected.
    seconds(5);
    EXPECT_EQ(heat->Heat, 0);  // never below 0
    rt.sendMessage(rt.require("GUIEngine"), "GetoutWater");
    seconds(1);
    EXPECT_NEAR(heat->Heat, 0.5f, 1e-3);  // the throttle held: no cooling out of water
}

// The threshold lies above 20: a heat of exactly 20 stays quiet and 21 steams. No frame runs
// between setting the heat and sending the message, so the value tested is the exact one.
TEST_F(EngineHeatTest, AHotEngineSteamsAndHissesInWaterAndACoolOneDoesNot) {
    struct Case {
        float heat;
        bool steams;
    };
    AudioService& audio = rt.service<AudioService>();
    for (const Case c : {Case{20, false}, Case{21, true}, Case{0, false}}) {
        SCOPED_TRACE(c.heat);
        heat->Heat = c.heat;
        // Cleared for each case, so the play count covers this entry into the water alone.
        audio.clearRecord();
        // Steam must add exactly one object, and a cool engine none.
        const std::size_t before = rt.objectCount();
        rt.sendMessage(rt.require("GUIEngine"), "GetinWater");
        EXPECT_EQ(audio.playCount("Hiss"), c.steams ? 1 : 0);
        EXPECT_EQ(rt.objectCount(), before + (c.steams ? 1 : 0));
        // Leaves the water again so that the next case is a new entry.
        rt.sendMessage(rt.require("GUIEngine"), "GetoutWater");
    }
    heat->Heat = 50;
    rt.sendMessage(rt.require("GUIEngine"), "GetinWater");
    GameObject* puff = rt.find("Steam");
    ASSERT_NE(puff, nullptr);
    // The truck at (5, 0, 5) plus the bonnet's offset (0, 1, 2).
    EXPECT_NEAR(glm::distance(puff->transform().position(), Vec3(5, 1, 7)), 0, 1e-4);
    // Without a parent the puff stays where it arose when the truck drives on.
    EXPECT_EQ(puff->parentObject(), nullptr);
}

// The ratio is heat over limit. It scales the bar along x and is taken off green, so 95 gives a
// bar of 0.95 and a green of 0.05. At 90 the ratio is 0.9, which is not above the mark, and the
// icon must keep its resting size.
TEST_F(EngineHeatTest, GaugeShowsTheRatioAndPulsesAboveNineTenths) {
    // No throttle means no heating, and the few frames run here are far too short for cooling to
    // begin, so the gauge shows the heat as set.
    drive(0, 0, false, true);
    struct Case {
        float heat;
        float colourGreen;  // white → red: green and blue fall with the ratio
        float barScale;
        bool pulsing;
    };
    for (const Case c : {Case{0, 1, 0, false}, Case{50, 0.5f, 0.5f, false},
                         Case{90, 0.1f, 0.9f, false}, Case{95, 0.05f, 0.95f, true}}) {
        SCOPED_TRACE(c.heat);
        heat->Heat = c.heat;
        rt.frame(kFrame);
        EXPECT_NEAR(heat->HeatIc->color.y, c.colourGreen, 1e-3);
        EXPECT_EQ(heat->HeatFiller->color, heat->HeatIc->color);
        EXPECT_NEAR(heat->HeatMeter->localScale().x, c.barScale, 1e-3);
        const Vec3 icon = heat->HeatIc->transform().localScale();
        if (c.pulsing) {
            EXPECT_GE(icon.x, 0.37f);
            EXPECT_LE(icon.x, 0.47f + 1e-5f);
            // Both axes must grow by the same amount from their resting sizes, 0.37 and 0.85. The
            // size is checked as a range because the phase of the pulse is not fixed by the test.
            EXPECT_NEAR(icon.x - 0.37f, icon.y - 0.85f, 1e-5);
        } else {
            EXPECT_EQ(icon, Vec3(0.37f, 0.85f, 0.85f));
        }
    }
}

// The first warning comes at once and the next after ten seconds: 0.1 + 9.5 = 9.6 seconds still
// gives one key, 10.6 gives two. Cooling sets in during the run but takes off less than 2 from 95,
// so the ratio stays above 0.9 throughout.
TEST_F(EngineHeatTest, WarnsAtMostEveryTenSecondsWhileAboveNineTenths) {
    drive(0, 0, false, true);
    heat->Heat = 90;
    seconds(1);
    EXPECT_TRUE(keys->keys.empty());  // exactly 0.9 is not above it
    heat->Heat = 95;
    seconds(0.1f);
    EXPECT_EQ(keys->keys.size(), 1u);
    EXPECT_EQ(keys->keys[0], "HeatHigh");
    seconds(9.5f);
    EXPECT_EQ(keys->keys.size(), 1u);
    seconds(1);
    EXPECT_EQ(keys->keys.size(), 2u);
}

// At 0.01 a frame, 99.9 passes the limit after about 0.2 seconds. The mission failure is thus due
// at about 8.2 seconds, between the checks at 7.5 and 8.5.
TEST_F(EngineHeatTest, TheEngineFailsOnceAndTheMissionEightSecondsLater) {
    heat->Heat = 99.9f;
    drive(1, 1, false, true);
    seconds(1);
    EXPECT_TRUE(heat->engineDown());
    EXPECT_FALSE(car->driverControl);
    // The rig gets a fixed view turned 180 degrees about y, whatever it showed before.
    EXPECT_EQ(rig->myPos, Vec3(0, 1, 4));
    EXPECT_EQ(rig->myRot, Vec3(0, 180, 4));
    EXPECT_TRUE(hinge->useLimits);
    // Both limits lie well above zero, so the bonnet cannot settle back at its closed angle.
    EXPECT_EQ(hinge->limits.min, 70);
    EXPECT_EQ(hinge->limits.max, 90);
    GameObject* mist = rt.find("Smoke");
    ASSERT_NE(mist, nullptr);
    // Unlike the steam, the smoke is a child of the vehicle and moves with it.
    EXPECT_EQ(mist->parentObject(), &car->gameObject());
    // Counted after the smoke has appeared. An unchanged count later shows that staying above the
    // limit spawns no second one.
    const std::size_t objects = rt.objectCount();

    // Still above the limit: nothing more happens, and the gauge goes on past 1.
    seconds(6.5f);
    EXPECT_EQ(rt.objectCount(), objects);
    EXPECT_FALSE(menu->GameFailed);
    EXPECT_GT(heat->HeatMeter->localScale().x, 1);
    seconds(1);
    EXPECT_TRUE(menu->GameFailed);
    EXPECT_EQ(rt.objectCount(), objects);
}

// The spare's limit is 50 and the first truck's is 100. Heating from 49 at 0.5 a second passes 50
// after about two seconds, so a failure within three is possible only with the spare's limit.
TEST_F(EngineHeatTest, FollowsTheVehicleLeftActiveWhenTheLevelPutsTheOthersAway) {
    GameObject& spare = rt.createObject("Spare");
    spare.setTag("Player");
    spare.addComponent<Rigidbody>().setKinematic(true);
    auto& spareCar = spare.addComponent<VehicleController>();
    spareCar.setEnabled(false);
    spareCar.heatLimit = 50;
    spareCar.maxEngineRpm = 4000;
    // This bonnet has neither a body nor a hinge, so the failure must also work when there is
    // nothing to hold open.
    GameObject& spareBonnet = rt.createObject("kapot", &spare.transform());
    spareBonnet.transform().setLocalPosition({0, 1, 2});

    // Whichever vehicle it found first, only the one still active heats the engine.
    car->gameObject().setActive(false);
    spareCar.throttleInput = 1;
    spareCar.engineRpm = spareCar.maxEngineRpm;
    spareCar.rearWheelDrive = true;
    heat->Heat = 49;
    seconds(3);
    EXPECT_TRUE(heat->engineDown());
    EXPECT_FALSE(spareCar.driverControl);
    GameObject* mist = rt.find("Smoke");
    ASSERT_NE(mist, nullptr);
    EXPECT_EQ(mist->parentObject(), &spare);
    EXPECT_EQ(mist->transform().position(), spareBonnet.transform().position());
}

// Uses a runtime of its own, because the fixture's already holds a vehicle and a gauge.
TEST_F(EngineHeatTest, WithoutAVehicleOrGaugeItWarnsOnceAndGoesOn) {
    Runtime bare;
    CaptureSink sink;
    bare.log().addSink(&sink);
    auto& lonely = bare.createObject("GUIEngine").addComponent<EngineHeat>();
    // Thirty frames tell a warning given once from one repeated each frame.
    bare.runFrames(30, kFrame);
    EXPECT_EQ(sink.count("no vehicle tagged Player"), 1);
    EXPECT_EQ(sink.count("the heat gauge is missing a part"), 1);
    EXPECT_EQ(sink.errorCount(), 0);
    EXPECT_EQ(lonely.Heat, 0);
}

}  // namespace
}  // namespace offroad
