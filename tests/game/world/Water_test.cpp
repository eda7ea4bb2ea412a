/*
 * Tests what the water volume and its neighbours do to bodies that enter and leave them: floating,
 * current, washing, wet tyres, the engine's notices, the camera, awnings and drag zones. Bodies
 * are put in place or moved by hand, then a few physics steps run so that the trigger events
 * arrive, and only then is the result read. EngineEars stands in for the "GUIEngine" object and
 * counts the messages. Positions matter: a test starts a body well outside the volume when it
 * wants to see the entry happen.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"
#include "game/camera/CamUnderWater.h"
#include "game/vehicle/VehicleOperations.h"
#include "game/vehicle/WaterTrigger.h"
#include "game/world/DragChanger.h"
#include "game/world/RiverScript.h"
#include "game/world/SwimmableObjects.h"
#include "game/world/Tente.h"

namespace offroad {
namespace {

constexpr float kStep = 0.02f;

// Counts what the water volume tells "GUIEngine".
class EngineEars : public Component {
    OFFROAD_COMPONENT(EngineEars)
  public:
    int in = 0, out = 0;
    void GetinWater() { ++in; }
    void GetoutWater() { ++out; }
};
// Messages are sent by name, so the two methods must be registered as handlers to be reached.
OFFROAD_REGISTER(EngineEars, Component) {
    t.handler("GetinWater", &EngineEars::GetinWater);
    t.handler("GetoutWater", &EngineEars::GetoutWater);
}

// A pool 20 m long (z from −10 to 10), 10 m wide, 4 m deep, its surface at height 0; and
// helpers to put bodies in and out of it.
class WaterTest : public ::testing::Test {
  protected:
    WaterTest() {
        // The physics step equals the frame length used by seconds(), so one frame advances the
        // simulation by one step.
        rt.clock().setFixedDeltaTime(kStep);
        ears = &rt.createObject("GUIEngine").addComponent<EngineEars>();
        pool = &rt.createObject("River");
        pool->setTag("Water");
        auto& box = pool->addComponent<BoxCollider>();
        box.setTrigger(true);
        box.setSize({10, 4, 20});
        // The centre is lowered by half the depth, which puts the surface at height 0 and the
        // bottom at −4.
        box.setCenter({0, -2, 0});
        pool->addComponent<WaterTrigger>();
    }
    GameObject& log(const Vec3& at) {
        GameObject& trunk = rt.createObject("Trunk");
        trunk.transform().setPosition(at);
        trunk.addComponent<Rigidbody>().setMass(50);
        trunk.addComponent<BoxCollider>().setSize({0.5f, 0.5f, 2});
        trunk.addComponent<SwimmableObjects>();
        return trunk;
    }
    // A vehicle moved by hand: a kinematic body, tagged "Player", with a controller that stays
    // off (only its settings are read).
    VehicleController& vehicle(const Vec3& at) {
        GameObject& truck = rt.createObject("Truck");
        truck.setTag("Player");
        truck.transform().setPosition(at);
        // Being kinematic, the vehicle does not fall or drift and stays exactly where a test sets
        // it.
        truck.addComponent<Rigidbody>().setKinematic(true);
        truck.addComponent<BoxCollider>().setSize({2, 2, 4});
        auto& car = truck.addComponent<VehicleController>();
        car.setEnabled(false);
        truck.addComponent<VehicleOperations>();
        return car;
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 0.1 / 0.02 may come out just under 5
    // and would otherwise be cut to 4.
    void seconds(float s) { rt.runFrames(static_cast<int>(s / kStep + 0.5f), kStep); }

    Runtime rt;
    EngineEars* ears = nullptr;
    GameObject* pool = nullptr;
};

TEST_F(WaterTest, ALogFloatsInWaterAndFallsAgainOnceItLeaves) {
    GameObject& trunk = log({0, -1, 0});
    Rigidbody& body = *trunk.getComponent<Rigidbody>();
    seconds(0.1f);
    EXPECT_FALSE(body.useGravity());
    // A step or so of gravity may act before the water is noticed, so the log keeps a small
    // downward speed. The test asks that this speed stays the same, not that it is zero.
    const Vec3 sinking = body.velocity();
    seconds(1);
    EXPECT_NEAR(body.velocity().y, sinking.y, 1e-3);  // no gravity: it falls no faster
    body.setPosition({0, -1, 30});                    // carried out of the river
    seconds(0.1f);
    EXPECT_TRUE(body.useGravity());
    // Half a second of free fall is about ½ × 9.8 × 0.5² ≈ 1.2 m, well beyond the 0.5 m below the
    // starting height that the check needs.
    seconds(0.5f);
    EXPECT_LT(trunk.transform().position().y, -1.5f);
}

TEST_F(WaterTest, OnlyWaterMakesThingsFloat) {
    // The pool keeps its shape and trigger and loses only its tag, so the tag is what decides.
    pool->setTag("Untagged");
    GameObject& trunk = log({0, -1, 0});
    seconds(0.1f);
    EXPECT_TRUE(trunk.getComponent<Rigidbody>()->useGravity());
}

TEST_F(WaterTest, DestroyNowTakesTheBoxAtOnceAndTheLogThreeSecondsLater) {
    // The log starts far from the pool, so the water plays no part in its removal.
    GameObject& trunk = log({0, 10, 40});
    Ref<GameObject> kept(&trunk);
    rt.sendMessage(trunk, "DestroyNow");
    rt.sendMessage(trunk, "DestroyNow");  // ignored: the box is gone already
    seconds(0.1f);
    EXPECT_EQ(trunk.getComponent<BoxCollider>(), nullptr);
    // 2.9 s have passed here and 3.1 s after the next call, on either side of the three-second
    // delay.
    seconds(2.8f);
    EXPECT_TRUE(kept);
    seconds(0.2f);
    EXPECT_FALSE(kept);
}

TEST_F(WaterTest, TheRiverCarriesLogsDownstreamButNotTheVehicle) {
    pool->transform().setEulerAngles({0, 90, 0});  // the current runs along +x
    auto& river = pool->addComponent<RiverScript>();
    // The script scales its force by the step, so dividing by kStep here leaves 2500 × 0.02 = 50
    // N.
    river.force = 50 / kStep;  // 50 N a step on a 50 kg log: 1 m/s² downstream
    GameObject& marker = rt.createObject("nehirci");
    river.nehirci = Ref<Transform>(&marker.transform());
    GameObject& trunk = log({0, -1, 0});
    // Turned by 90°, the pool reaches from −5 to 5 in z. The four-metre vehicle at z = 5 therefore
    // straddles the bank and still counts as being in the river.
    VehicleController& car = vehicle({0, -1, 5});
    seconds(2);
    const Vec3 carried = trunk.transform().position();
    EXPECT_NEAR(carried.x, 2, 0.3f);  // ½ × 1 m/s² × (2 s)²
    EXPECT_NEAR(carried.z, 0, 0.01f);
    EXPECT_EQ(car.transform().position(), Vec3(0, -1, 5));
    EXPECT_EQ(marker.transform().position(), Vec3(0, -1, 5));  // the marker follows the vehicle
}

TEST_F(WaterTest, LogsAreLaunchedEveryTenSecondsFromThePlayersFirstArrival) {
    auto& river = pool->addComponent<RiverScript>();
    GameObject& launch = rt.createObject("BP");
    launch.transform().setPosition({0, 5, -50});  // well away from the water
    river.BP = Ref<Transform>(&launch.transform());
    GameObject& trunk = rt.createTemplate("Trunk");
    river.Trunk = Ref<GameObject>(&trunk);
    // Logs are counted through the total number of objects, so whatever else a test creates has to
    // be allowed for in the expected numbers.
    auto launched = [&] { return static_cast<int>(rt.objectCount()); };
    const int before = launched();
    // 15 s is longer than the ten-second interval, so a river that launched without a player would
    // have shown it.
    seconds(15);
    EXPECT_EQ(launched(), before);  // idle until the player comes
    VehicleController& car = vehicle({0, -1, 0});
    seconds(0.1f);
    EXPECT_TRUE(river.Starts);
    const int arrived = launched();
    EXPECT_EQ(arrived, before + 2);  // the vehicle and the first log
    car.gameObject().getComponent<Rigidbody>()->setPosition({0, -1, 100});  // the player leaves
    // The launches go on after the player has left: arrival starts the timer and leaving does not
    // stop it. The checks fall about 0.1 s after each launch is due.
    seconds(10);
    EXPECT_EQ(launched(), arrived + 1);
    seconds(10);
    EXPECT_EQ(launched(), arrived + 2);
}

TEST_F(WaterTest, ARiverWithoutALogTemplateSaysSoOnceAndGoesOn) {
    CaptureSink sink;
    rt.log().addSink(&sink);
    pool->addComponent<RiverScript>();
    vehicle({0, -1, 0});
    seconds(1);
    // One second is 50 steps with the player in the water, yet the message may appear only once,
    // and not as an error.
    EXPECT_EQ(sink.count("no log template"), 1);
    EXPECT_EQ(sink.errorCount(), 0);
}

TEST_F(WaterTest, TellsTheEngineOfEveryPlayerColliderAndWashesWhileIn) {
    VehicleController& car = vehicle({0, 5, 40});
    MaterialPtr tyre = rt.service<MaterialLibrary>().get("Tyre");
    // The blend starts away from 0 so that the wash has something to change.
    tyre->setFloat("_Blend", 0.8f);
    car.wheelMaterials = {tyre};
    GameObject& spray = rt.createObject("WetSpray", &car.transform());
    car.wetSpray = Ref<ParticleSystem>(&spray.addComponent<ParticleSystem>());
    // A second "Player" collider on a child: it counts on its own.
    GameObject& cab = rt.createObject("Cab", &car.transform());
    // The tag is set on the child itself, since the volume goes by the tag of each collider's own
    // object. The untagged wheels below add nothing to the count.
    cab.setTag("Player");
    cab.addComponent<BoxCollider>().setCenter({0, 1, 0});
    for (int i = 0; i < VehicleController::kWheelCount; ++i) {
        GameObject& wheel = rt.createObject("Wheel" + std::to_string(i), &car.transform());
        car.wheelColliders.emplace_back(&wheel.addComponent<WheelCollider>());
    }
    seconds(0.1f);
    EXPECT_EQ(ears->in, 0);

    car.gameObject().getComponent<Rigidbody>()->setPosition({0, -1, 0});
    seconds(0.1f);
    // Two entries: the truck's own box and the cab's.
    EXPECT_EQ(ears->in, 2);
    EXPECT_EQ(tyre->getFloat("_Blend"), 0);
    EXPECT_EQ(car.wetSpray->emissionRate, FloatRange::constant(200));
    for (int i = 0; i < VehicleController::kWheelCount; ++i)
        EXPECT_EQ(car.wheel(i)->surfaceOverride, "wet") << "in water the tyres grip as when wet";

    car.gameObject().getComponent<Rigidbody>()->setPosition({0, 5, 40});
    seconds(0.1f);
    EXPECT_EQ(ears->out, 2);
    for (int i = 0; i < VehicleController::kWheelCount; ++i)
        EXPECT_EQ(car.wheel(i)->surfaceOverride, "") << "out of it, on the ground's own";
}

TEST_F(WaterTest, WithoutTheEnginesHudTheWaterSaysSoOnceAndStillWashes) {
    CaptureSink sink;
    rt.log().addSink(&sink);
    // After this, ears points to a destroyed object, so the test must not read its counts.
    rt.destroy(ears->gameObject());
    VehicleController& car = vehicle({0, 5, 40});
    MaterialPtr tyre = rt.service<MaterialLibrary>().get("Tyre");
    tyre->setFloat("_Blend", 0.8f);
    car.wheelMaterials = {tyre};
    Rigidbody& body = *car.gameObject().getComponent<Rigidbody>();
    // Two rounds in and out give four chances to complain about the missing object, of which only
    // the first may be used.
    for (int pass = 0; pass < 2; ++pass) {
        body.setPosition({0, -1, 0});
        seconds(0.1f);
        body.setPosition({0, 5, 40});
        seconds(0.1f);
    }
    EXPECT_EQ(sink.count("no GUIEngine"), 1);
    EXPECT_EQ(sink.errorCount(), 0);
    EXPECT_EQ(tyre->getFloat("_Blend"), 0);
}

TEST_F(WaterTest, TheCameraIsUnderWaterWhileItsColliderIsIn) {
    GameObject& cam = rt.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 3, 0});
    cam.addComponent<Rigidbody>().setKinematic(true);
    auto& sphere = cam.addComponent<SphereCollider>();
    sphere.setRadius(0.2f);
    sphere.setTrigger(true);
    auto& under = cam.addComponent<CamUnderWater>();
    seconds(0.1f);
    EXPECT_FALSE(under.UnderWater);
    // With a radius of 0.2 the sphere now lies between −0.7 and −0.3, wholly below the surface.
    cam.transform().setPosition({0, -0.5f, 0});
    seconds(0.1f);
    EXPECT_TRUE(under.UnderWater);
    // The camera's tag is not "Player", so the same volume sends the engine nothing for it.
    EXPECT_EQ(ears->in, 0);  // the camera is not the vehicle
    cam.transform().setPosition({0, 3, 0});
    seconds(0.1f);
    EXPECT_FALSE(under.UnderWater);
}

TEST_F(WaterTest, AnAwningDarkensInAboutASecondAndDriesThirtyTimesSlower) {
    GameObject& awning = rt.createObject("Awning");
    awning.transform().setPosition({0, 5, 40});
    awning.addComponent<Rigidbody>().setKinematic(true);
    awning.addComponent<BoxCollider>().setTrigger(true);
    auto& tente = awning.addComponent<Tente>();
    tente.MyMat = rt.service<MaterialLibrary>().get("Canvas");
    seconds(0.1f);
    awning.transform().setPosition({0, -1, 0});
    const float wetFrames = 1 / kStep;
    rt.runFrames(1, kStep);  // the step that notices the water
    EXPECT_TRUE(tente.Islak);
    rt.runFrames(static_cast<int>(wetFrames), kStep);
    // (1 − Δt)^(1/Δt) ≈ e^−1 of the way left: about 63 % towards black.
    EXPECT_NEAR(tente.MyColor.x, std::pow(1 - kStep, wetFrames + 1), 0.01f);
    EXPECT_NEAR(tente.MyColor.x, 0.36f, 0.02f);
    EXPECT_EQ(tente.MyMat->color(), tente.MyColor);
    const float wet = tente.MyColor.x;
    awning.transform().setPosition({0, 5, 40});
    // Drying is thirty times slower, so 30 s correspond to one second of wetting, and about e^−1 ≈
    // 0.37 of the distance to the dry colour is left. From 0.357 that gives 1 − 0.643 × 0.37 ≈
    // 0.76.
    seconds(30);
    EXPECT_FALSE(tente.Islak);
    EXPECT_NEAR(1 - tente.MyColor.x, (1 - wet) * 0.37f, 0.02f);
}

TEST_F(WaterTest, DragZonesRaiseTheDragAndTheFirstExitRestoresTheBase) {
    auto zone = [&](const Vec3& at, float drag) {
        GameObject& z = rt.createObject("DragZone");
        z.transform().setPosition(at);
        auto& box = z.addComponent<BoxCollider>();
        box.setTrigger(true);
        box.setSize({10, 4, 10});
        z.addComponent<DragChanger>().MyDrag = drag;
    };
    // In z the first zone covers −5 to 5 and the second −1 to 9, so they overlap between −1 and 5.
    zone({0, 50, 0}, 3);
    zone({0, 50, 4}, 5);
    VehicleController& car = vehicle({0, 50, -20});
    car.baseDrag = 0.05f;
    car.extraDrag = 0.05f;
    Rigidbody& body = *car.gameObject().getComponent<Rigidbody>();
    // A child collider of the vehicle carries no controller: it changes nothing.
    GameObject& bumper = rt.createObject("Bumper", &car.transform());
    // The bumper reaches 2.5 to 3.5 m ahead of the truck's centre. With the truck at −4 it is
    // already inside the second zone, so the drag would read 5 and not 3 if it counted.
    bumper.addComponent<BoxCollider>().setCenter({0, 0, 3});
    seconds(0.1f);
    // The truck's box is 4 m long and now covers −6 to −2, which touches the first zone only.
    body.setPosition({0, 50, -4});
    seconds(0.1f);
    EXPECT_FLOAT_EQ(car.extraDrag, 3);
    body.setPosition({0, 50, 2});  // in both
    seconds(0.1f);
    EXPECT_FLOAT_EQ(car.extraDrag, 5);
    body.setPosition({0, 50, 8});  // out of the first, still in the second
    seconds(0.1f);
    // The truck covers 6 to 10 and is still in the second zone, but leaving the first puts the
    // drag back to baseDrag and not to the 5 of the zone it remains in.
    EXPECT_FLOAT_EQ(car.extraDrag, 0.05f);
}

}  // namespace
}  // namespace offroad
