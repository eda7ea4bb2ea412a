/*
 * Runs the mission hazards in a small live scene: trigger zones that strike or explode around the
 * vehicle, rocks that are aimed at and shot, and a boulder that sets off what it falls on. Tests
 * start a hazard by placing the vehicle's body, turning the aimer or calling the fire control,
 * then run frames and read sounds, active flags and body velocities. Delays are checked from both
 * sides, just before and just after they run out. For rocks, the aimer picks a target, the rock
 * stores itself in the fire control's Destroys, and a later shot blows up whatever is stored
 * there.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/vehicle/TestVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/flow/PauseResumeMenu.h"
#include "game/missions/BigCannon.h"
#include "game/missions/ElectirctyDisas.h"
#include "game/missions/ExplodableRocks.h"
#include "game/missions/ExplosionBig.h"
#include "game/missions/FireWeapon.h"
#include "game/missions/OnthrRock.h"
#include "support/Frames.h"

namespace offroad {
namespace {

constexpr float kFrame = 0.02f;

// The vehicle in play on a floor, the level canvas and the main camera.
class DisasterTest : public ::testing::Test {
  protected:
    DisasterTest() {
        // The physics step equals the frame time, so running a number of frames advances physics
        // by the same number of steps.
        rt.clock().setFixedDeltaTime(kFrame);
        level = &rt.createObject("GameCanvas").addComponent<PauseResumeMenu>();
        camera = &rt.createObject("Main Camera");
        camera->setTag("MainCamera");
        test::spawnFloor(rt);
        // The vehicle stands at the origin, so a zone created around the origin is entered without
        // any driving.
        v = test::spawnTestVehicle(rt, {0, 0.6f, 0});
    }

    // A trigger volume of `size` at `at`, set up inside a batch by `setUp`.
    template <class T, class F>
    T& zone(const Vec3& at, const Vec3& size, F setUp) {
        rt.beginBatch();
        GameObject& o = rt.createObject(std::string(T::staticType().name));
        o.transform().setPosition(at);
        BoxCollider& box = o.addComponent<BoxCollider>();
        box.setSize(size);
        box.setTrigger(true);
        o.addComponent<AudioSource>();
        T& c = o.addComponent<T>();
        // Called once the collider and the audio source are in place and before the batch closes,
        // so it can set fields, add children or use both components.
        setUp(c, o);
        rt.endBatch();
        return c;
    }

    // The body starts kinematic, so neither gravity nor force moves it. A test can therefore take
    // a cleared kinematic flag as the sign that a blast has released it.
    Rigidbody& crate(const Vec3& at) {
        GameObject& o = rt.createObject("Crate");
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().setSize(Vec3(1));
        Rigidbody& body = o.addComponent<Rigidbody>();
        body.setMass(50);
        body.setKinematic(true);
        return body;
    }

    Runtime rt;
    PauseResumeMenu* level = nullptr;
    GameObject* camera = nullptr;
    test::TestVehicle v;
};

TEST_F(DisasterTest, TheStrikeTakesControlAndFinishesTheLevelEightSecondsLater) {
    GameObject& lightning = rt.createTemplate("Lightning");
    GameObject& fire = rt.createTemplate("Fire");
    auto& strike =
        zone<ElectirctyDisas>({0, 1, 0}, {6, 4, 6}, [&](ElectirctyDisas& s, GameObject&) {
            s.Lightn = Ref<GameObject>(lightning);
            s.Fire = Ref<GameObject>(fire);
            s.Explo = "Zap";
        });
    rt.runFrames(2, kFrame);
    EXPECT_FALSE(v.car->driverControl);
    EXPECT_EQ(rt.service<AudioService>().playCount("Zap"), 1);
    rt.runFrames(test::framesFor(3, kFrame), kFrame);
    v.body->setPosition({0, 0.6f, 30});  // out and in again: nothing more
    rt.runFrames(2, kFrame);
    v.body->setPosition({0, 0.6f, 0});
    // The 4 frames taken off pay for the first two and the two spent outside, which leaves 3 + 4.8
    // = 7.8 s since the strike, just short of eight. The 0.3 s that follow carry it to 8.1 s.
    rt.runFrames(test::framesFor(4.8f, kFrame) - 4, kFrame);
    EXPECT_FALSE(level->GameFinished);
    rt.runFrames(test::framesFor(0.3f, kFrame), kFrame);
    EXPECT_TRUE(level->GameFinished);
    EXPECT_TRUE(level->pause);
    // Still one: coming back into the zone neither repeated the strike nor restarted its
    // countdown.
    EXPECT_EQ(rt.service<AudioService>().playCount("Zap"), 1);
    (void)strike;
}

TEST_F(DisasterTest, TheBlastWarnsThenThrowsItsBodiesOnce) {
    // About 2 m from the blast, well inside its radius of 30; the other crate is 40 m away and
    // outside it.
    Rigidbody& near = crate({20, 0.5f, 2});
    Rigidbody& far = crate({20, 0.5f, 40});
    auto& blast = zone<ExplosionBig>({0, 1, 0}, {6, 4, 6}, [&](ExplosionBig& b, GameObject& o) {
        // Becomes child 0 of the zone, which is how the checks below find it. It starts inactive
        // so that its activation marks the moment of the blast.
        rt.createObject("Flash", &o.transform()).setActive(false);
        b.myObjects = {Ref<Rigidbody>(near), Ref<Rigidbody>(far)};
        b.force = 3000000;
        b.radius = 30;
        b.Sounds = {"Warning", "Bang"};
    });
    // No frame has run since the zone was created at the origin, so zone and vehicle first meet
    // here, at x = 20, beside the crates.
    blast.transform().setPosition({20, 1, 0});
    v.body->setPosition({20, 0.6f, 0});
    rt.runFrames(2, kFrame);
    EXPECT_TRUE(blast.Once);
    EXPECT_EQ(rt.service<AudioService>().playCount("Warning"), 1);
    // With the two frames before, 0.94 s have passed and only the warning has sounded. Another 0.3
    // s bring it to 1.24 s, past the bang.
    rt.runFrames(test::framesFor(0.9f, kFrame), kFrame);
    EXPECT_TRUE(near.isKinematic());
    EXPECT_FALSE(blast.transform().child(0).gameObject().activeSelf());
    rt.runFrames(test::framesFor(0.3f, kFrame), kFrame);
    EXPECT_EQ(rt.service<AudioService>().playCount("Bang"), 1);
    EXPECT_TRUE(blast.transform().child(0).gameObject().activeSelf());
    EXPECT_FALSE(near.isKinematic());
    rt.runFrames(3, kFrame);
    EXPECT_GT(glm::length(near.velocity()), 1.0f);
    EXPECT_LT(glm::length(far.velocity()), 0.5f) << "beyond the radius nothing is thrown";
    const Vec3 before = camera->transform().position();
    rt.frame(kFrame);
    EXPECT_NE(camera->transform().position(), before) << "the camera shakes";
    rt.runFrames(test::framesFor(3, kFrame), kFrame);
    // Setting the flag by hand after the blast must not start another. The 2 s that follow are
    // longer than the wait between warning and bang, so a second run would show.
    blast.Patlat = true;
    rt.runFrames(test::framesFor(2, kFrame), kFrame);
    EXPECT_EQ(rt.service<AudioService>().playCount("Warning"), 1);
}

// A rock 20 m ahead of an aiming point, the aim indicator and the fire control.
class ExplodableRocksTest : public DisasterTest {
  protected:
    ExplodableRocksTest() {
        gun = &rt.createObject("Gun", &v.root->transform());
        // A fire control that finds no object with this tag destroys its own object, so the gun
        // has to exist before the first frame.
        gun->setTag("Weapon");
        GameObject& weaponFire = rt.createObject("WeaponFire");
        // Nothing hands the indicator to a rock or to the fire control by reference, so its name,
        // its parent's name and its place below that parent have to stay as they are.
        indicator = &rt.createObject("Aim", &weaponFire.transform());
        indicator->setActive(false);
        fire = &rt.createObject("FireButtons").addComponent<FireWeapon>();
        aimer = &rt.createObject("Aimer").transform();
        aimer->setPosition({0, 2, 0});
        // The fragment spans z 20.5 to 21.5, directly behind the rock's 19.5 to 20.5, so a line
        // from the aimer meets the rock first.
        fragment = &crate({0.5f, 2, 21});
        rock = &makeRock("Rock", {0, 2, 20});
        rock->ExploParticle = Ref<GameObject>(rt.createTemplate("Dust"));
        rock->ExplosionForce = 200000;
        rock->Parts = {Ref<Rigidbody>(*fragment)};
        rt.frame(kFrame);
    }

    // A rock 3 m across that the aimer reaches within 30 m.
    ExplodableRocks& makeRock(const char* name, const Vec3& at) {
        rt.beginBatch();
        GameObject& o = rt.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().setSize({3, 3, 1});
        o.addComponent<MeshRenderer>();
        o.addComponent<AudioSource>();
        ExplodableRocks& made = o.addComponent<ExplodableRocks>();
        made.Aimer = Ref<Transform>(*aimer);
        made.Distanc = 30;
        rt.endBatch();
        return made;
    }

    GameObject* gun = nullptr;
    GameObject* indicator = nullptr;
    FireWeapon* fire = nullptr;
    Transform* aimer = nullptr;
    Rigidbody* fragment = nullptr;
    ExplodableRocks* rock = nullptr;
};

TEST_F(ExplodableRocksTest, TheIndicatorLightsOnlyForARockInRangeAndInView) {
    struct Case {
        const char* name;
        Vec3 aimerAt;
        Vec3 looking;
        bool wall;
        bool lit;
    };
    // The range is exclusive: from z = -10 the centre at z = 20 is exactly 30 away and the light
    // stays off, although the near face is only 29.5 away. Looking along (0, -1, 0.2) from a
    // height of 2 meets the floor 0.4 ahead, far short of the rock.
    const Case cases[] = {
        {"in range, aimed at", {0, 2, 0}, {0, 0, 1}, false, true},
        {"in range, aimed away at the floor", {0, 2, 0}, {0, -1, 0.2f}, false, false},
        {"at the range's limit", {0, 2, -10}, {0, 0, 1}, false, false},
        {"out of range", {0, 2, -30}, {0, 0, 1}, false, false},
        {"behind a wall", {0, 2, 0}, {0, 0, 1}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        indicator->setActive(false);
        // A target stays stored after the aimer turns away, so without this reset an unlit case
        // could still see the rock of the case before.
        fire->Destroys = {};
        GameObject* wall = nullptr;
        if (c.wall) {
            wall = &rt.createObject("Wall");
            wall->transform().setPosition({0, 2, 10});
            wall->addComponent<BoxCollider>().setSize({6, 6, 0.5f});
        }
        aimer->setPosition(c.aimerAt);
        aimer->setRotation(math::lookRotation(c.looking));
        rt.runFrames(2, kFrame);
        EXPECT_EQ(indicator->activeSelf(), c.lit);
        EXPECT_EQ(fire->Destroys.get() == &rock->gameObject(), c.lit);
        if (wall) rt.destroy(*wall);
        rt.frame(kFrame);
    }
}

TEST_F(ExplodableRocksTest, LookingAwayKeepsTheTargetAndTheNextShotBlowsItUp) {
    rt.runFrames(2, kFrame);
    ASSERT_TRUE(indicator->activeSelf());
    aimer->setRotation(math::lookRotation({0, -1, 0.2f}));  // at the floor, still in range
    rt.runFrames(2, kFrame);
    EXPECT_FALSE(indicator->activeSelf());
    // Going dark and forgetting the target are separate: the light follows the view, while the
    // stored target survives as long as the rock is in range.
    ASSERT_EQ(fire->Destroys.get(), &rock->gameObject());
    fire->Fires();
    rt.runFrames(3, kFrame);
    EXPECT_FALSE(rock->gameObject().getComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(rock->gameObject().getComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(fragment->isKinematic());
    EXPECT_GT(glm::length(fragment->velocity()), 1.0f);
    aimer->setRotation(math::lookRotation({0, 0, 1}));
    rt.runFrames(2, kFrame);
    EXPECT_FALSE(indicator->activeSelf()) << "a blown-up rock is aimed at no more";
}

TEST_F(ExplodableRocksTest, ASecondRockInRangeDoesNotPutOutTheLightOfTheOneInTheSights) {
    // Its centre is about 20.6 m from the aimer, so both rocks are in range, and they share one
    // indicator. With x from 3.5 to 6.5 against -1.5 to 1.5, they never cover each other.
    GameObject& other = makeRock("OtherRock", {5, 2, 20}).gameObject();
    rt.runFrames(3, kFrame);
    EXPECT_TRUE(indicator->activeSelf());
    EXPECT_EQ(fire->Destroys.get(), &rock->gameObject());
    aimer->setRotation(math::lookRotation(glm::normalize(Vec3(5, 0, 20))));  // at the other
    rt.runFrames(3, kFrame);
    EXPECT_TRUE(indicator->activeSelf());
    EXPECT_EQ(fire->Destroys.get(), &other);
}

TEST_F(ExplodableRocksTest, APressWhileTheCannonReloadsLeavesTheRockWhole) {
    rt.beginBatch();
    gun->addComponent<AudioSource>();
    BigCannon& cannon = gun->addComponent<BigCannon>();
    cannon.Namlu = Ref<Transform>(rt.createObject("Barrel", &gun->transform()).transform());
    cannon.myParts = Ref<ParticleSystem>(gun->addComponent<ParticleSystem>());
    rt.endBatch();
    aimer->setRotation(math::lookRotation({0, -1, 0.2f}));  // the first shot at the floor
    // The fixture's frame ran with the aimer facing the rock, so a target may already be stored;
    // clearing it makes the first shot hit nothing and only start the reload.
    fire->Destroys = {};
    rt.runFrames(2, kFrame);
    fire->Fires();
    aimer->setRotation(math::lookRotation({0, 0, 1}));
    rt.runFrames(test::framesFor(1, kFrame), kFrame);
    ASSERT_EQ(fire->Destroys.get(), &rock->gameObject());
    fire->Fires();  // still reloading
    rt.runFrames(3, kFrame);
    EXPECT_TRUE(rock->gameObject().getComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(fragment->isKinematic());
    // About 1 + 0.06 + 3.2 = 4.26 s after the first shot the reload is over, and the same press
    // now destroys the rock.
    rt.runFrames(test::framesFor(3.2f, kFrame), kFrame);
    fire->Fires();
    rt.runFrames(3, kFrame);
    EXPECT_FALSE(rock->gameObject().getComponent<BoxCollider>()->enabled());
}

TEST_F(DisasterTest, ARollingRockSetsOffWhatItStrikesOnlyWhenItIsNamedPatlat) {
    // The second name begins with the first, so the pair shows that the whole name has to match.
    for (const char* name : {"Patlat", "Patlat2"}) {
        SCOPED_TRACE(name);
        GameObject& target = rt.createObject(name);
        target.transform().setPosition({40, 0.5f, 0});
        target.addComponent<BoxCollider>().setSize(Vec3(1));
        GameObject& dressing = rt.createObject("Dust", &target.transform());
        dressing.setActive(false);
        GameObject& boulder = rt.createObject("Boulder");
        // The boulder's underside is 1.5 m above the target's top, a fall of about 0.55 s, so the
        // contact comes well within the second that is run.
        boulder.transform().setPosition({40, 3, 0});
        boulder.addComponent<BoxCollider>().setSize(Vec3(1));
        boulder.addComponent<Rigidbody>().setMass(200);
        boulder.addComponent<OnthrRock>();
        rt.runFrames(test::framesFor(1, kFrame), kFrame);
        EXPECT_EQ(dressing.activeSelf(), std::string(name) == "Patlat");
        rt.destroy(target);
        rt.destroy(boulder);
        rt.frame(kFrame);
    }
}

}  // namespace
}  // namespace offroad
