/*
 * Exercises the weapons of a level: turrets and their bullets, the areas that arm them, missile
 * launchers and the vehicle's cannon. An area switches its turret on and off, the turret fires
 * copies of a bullet template, and a bullet leaves a mark where it hits and takes a point from the
 * damage bar if it met the vehicle. Launchers and cannon are triggered by messages or by the fire
 * control. Results are read from object counts, names, positions and velocities after whole frames
 * of 0.02 s, so most expected values depend on that step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/vehicle/TestVehicle.h"
#include "game/flow/PauseResumeMenu.h"
#include "game/missions/BigCannon.h"
#include "game/missions/Bullet.h"
#include "game/missions/FireWeapon.h"
#include "game/missions/Missile.h"
#include "game/missions/MissileLauncher.h"
#include "game/missions/Turret.h"
#include "game/missions/TurretArea.h"
#include "game/vehicle/CarDamage.h"
#include "support/Frames.h"

namespace offroad {
namespace {

constexpr float kFrame = 0.02f;

// Objects marked as destroyed are skipped, as they may still be listed. Only roots count, so a
// mark attached to the vehicle is left out.
int countRoots(const Runtime& rt, std::string_view name) {
    int n = 0;
    for (GameObject* o : rt.rootObjects())
        n += o->name() == name && !o->destroyed();
    return n;
}

// The gun stands 60 m from the target: a round is 0.2 s on its way.
TEST(TurretAimTest, LeadsByTheRoundsFlightAlongTheWayTheTargetFaces) {
    struct Case {
        const char* name;
        Vec3 forward, velocity, expected;
    };
    // The lead is speed × flight time, laid along the facing and not along the velocity. At 0.2 s,
    // driving at 15 gives 3 (z 23) and sliding sideways at 5 still gives 1 forward (z 21).
    // Reversing at 4 gives 0.8 ahead (z 20.8), because the speed carries no sign.
    const Case cases[] = {
        {"standing still", {0, 0, 1}, {0, 0, 0}, {10, 0, 20}},
        {"driving forward at 15", {0, 0, 1}, {0, 0, 15}, {10, 0, 23}},
        {"sliding sideways at 5, facing forward", {0, 0, 1}, {5, 0, 0}, {10, 0, 21}},
        {"reversing at 4", {0, 0, 1}, {0, 0, -4}, {10, 0, 20.8f}},
    };
    const Vec3 gun{70, 0, 20};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 aim = Turret::aimPoint(gun, {10, 0, 20}, c.forward, c.velocity);
        EXPECT_NEAR(glm::distance(aim, c.expected), 0, 1e-4f);
    }
}

// The vehicle in play on a floor, the level canvas, its damage bar, and templates for bullets
// and marks; a turret stands 30 m to the side of the vehicle.
class WeaponsTest : public ::testing::Test {
  protected:
    WeaponsTest() {
        rt.clock().setFixedDeltaTime(kFrame);
        level = &rt.createObject("GameCanvas").addComponent<PauseResumeMenu>();
        test::spawnFloor(rt);
        v = test::spawnTestVehicle(rt, {0, 0.6f, 0});
        rt.beginBatch();
        GameObject& bar = rt.createObject("CarDamage");
        bar.addComponent<AudioSource>();
        damage = &bar.addComponent<CarDamage>();
        damage->CarDamages = 1000;
        damage->Expor = Ref<GameObject>(rt.createTemplate("Boom"));
        damage->Fire = Ref<GameObject>(rt.createTemplate("Flames"));
        rt.endBatch();
        // The order matters: a hit on the vehicle leaves the first mark, a hit on the ground one
        // of the other two.
        for (const char* mark : {"MarkOnCar", "MarkA", "MarkB"})
            marks.emplace_back(rt.createTemplate(mark));
        bullet = &makeBulletTemplate(50000);  // 400 m/s: 8 m a step, wider than the vehicle
        rt.runFrames(test::framesFor(1, kFrame),
                     kFrame);  // settled, and a frame time to launch with
    }

    GameObject& makeBulletTemplate(float force) {
        rt.beginBatch();
        GameObject& b = rt.createTemplate("Round");
        b.addComponent<SphereCollider>().setRadius(0.05f);
        Rigidbody& body = b.addComponent<Rigidbody>();
        // Mass, force and step together set the speed: 50000 × 0.02 × 0.02 / 0.05 = 400 m/s.
        // Changing any of them changes how far a round travels in a step.
        body.setMass(0.05f);
        body.setUseGravity(false);
        // At 8 m a step, a test at the end of the step alone could find the round already beyond
        // the vehicle; continuous detection covers the path between.
        body.setCollisionDetectionMode(CollisionDetectionMode::Continuous);
        Bullet& shot = b.addComponent<Bullet>();
        shot.Holes = marks;
        shot.Force = force;
        rt.endBatch();
        return b;
    }

    // Needs the bullet template, which the fixture's constructor has made. A test has to keep the
    // result in the turret member, because shotsIn() watches that one.
    Turret& makeTurret(const Vec3& at) {
        rt.beginBatch();
        GameObject& o = rt.createObject("Turret");
        o.transform().setPosition(at);
        o.addComponent<AudioSource>();
        Turret& turret = o.addComponent<Turret>();
        turret.Bullet = Ref<GameObject>(*bullet);
        rt.endBatch();
        return turret;
    }

    // Area and turret are separate objects joined only by myTurret, so the area can surround the
    // vehicle while the turret stands far outside it.
    TurretArea& makeArea(Turret& turret, const Vec3& at, const Vec3& size) {
        rt.beginBatch();
        GameObject& o = rt.createObject("TurretArea");
        o.transform().setPosition(at);
        BoxCollider& box = o.addComponent<BoxCollider>();
        box.setSize(size);
        box.setTrigger(true);
        TurretArea& area = o.addComponent<TurretArea>();
        area.myTurret = Ref<Turret>(turret);
        rt.endBatch();
        return area;
    }

    // The turret clears Fire when it shoots and sets it again after reloading, so a flag that is
    // up before a frame and down after it counts as one shot. At most one shot per frame can be
    // seen, and a test that cleared the flag itself within a frame would be counted too.
    int shotsIn(float seconds) {
        int shots = 0;
        for (int i = 0; i < test::framesFor(seconds, kFrame); ++i) {
            const bool armed = turret->Fire;
            rt.frame(kFrame);
            shots += armed && !turret->Fire;
        }
        return shots;
    }

    Runtime rt;
    PauseResumeMenu* level = nullptr;
    test::TestVehicle v;
    CarDamage* damage = nullptr;
    std::vector<Ref<GameObject>> marks;
    GameObject* bullet = nullptr;
    Turret* turret = nullptr;
};

TEST_F(WeaponsTest, AnArmedTurretShootsAboutEightTimesASecondUntilStopped) {
    turret = &makeTurret({30, 1, 0});
    rt.frame(kFrame);
    turret->Fire = true;
    // A shot, 0.125 s of reload (7 frames of 0.02 s) and one more frame to fire: 12.5 in 2 s.
    EXPECT_NEAR(shotsIn(2), 12.5, 1);
    turret->Stop = true;  // the shot in hand is the last
    // A round already loaded may still leave after Stop, so one shot is allowed in the first
    // second and none in the next.
    EXPECT_LE(shotsIn(1), 1);
    EXPECT_EQ(shotsIn(1), 0);
}

TEST_F(WeaponsTest, TheAreaArmsTheTurretOnEntryAndStopsItOnExit) {
    turret = &makeTurret({30, 1, 0});
    TurretArea& area = makeArea(*turret, {0, 1, 0}, {12, 4, 12});
    rt.runFrames(2, kFrame);
    EXPECT_TRUE(area.Once);
    EXPECT_GT(shotsIn(1), 5);
    v.body->setPosition({0, 0.6f, 40});  // out of the area
    rt.runFrames(2, kFrame);
    EXPECT_FALSE(area.Once);
    EXPECT_TRUE(turret->Stop);
    // The result is dropped on purpose: these frames let a shot already in hand leave, so that the
    // next second can be required to be silent.
    shotsIn(0.2f);
    EXPECT_EQ(shotsIn(1), 0);
    v.body->setPosition({0, 0.6f, 0});  // back in: it fires on the next frame
    rt.runFrames(2, kFrame);
    EXPECT_TRUE(area.Once);
    // At 12.5 shots in 2 s, half a second yields about three, so entering again must also have
    // lifted the stop.
    EXPECT_GT(shotsIn(0.5f), 2);
}

TEST_F(WeaponsTest, FastRoundsNeverPassThroughTheVehicle) {
    // Read after the vehicle has settled on its wheels, so the three heights are measured from
    // where it really stands.
    const float centre = v.body->worldCenterOfMass().y;
    for (float height : {-0.3f, 0.0f, 0.3f}) {
        SCOPED_TRACE(height);
        // Read again for each round because the damage adds up: the third round starts from 998
        // and must leave 997, neither missing nor hitting twice.
        const float before = damage->CarDamages;
        // 4 m out the scatter of 8 degrees moves a round by at most 0.56 m: it meets the cabin.
        rt.instantiate(*bullet, {4, centre + height, 0.3f}, math::lookRotation({-1, 0, 0}));
        rt.runFrames(3, kFrame);
        EXPECT_EQ(damage->CarDamages, before - 1);
    }
}

TEST_F(WeaponsTest, AHitMarksThePartPushesTheVehicleAndCostsAPoint) {
    // A settled vehicle need not be perfectly still, so the push is judged against this value and
    // not against zero.
    const Vec3 restingVelocity = v.body->velocity();
    const Ref<GameObject> round(rt.instantiate(*bullet, {4, v.body->worldCenterOfMass().y, 0},
                                               math::lookRotation({-1, 0, 0})));
    rt.runFrames(2, kFrame);
    EXPECT_FALSE(round) << "a round ends with its first hit";
    EXPECT_EQ(damage->CarDamages, 999);
    EXPECT_NE(v.root->transform().find("MarkOnCar"), nullptr);
    EXPECT_LT(v.body->velocity().x, restingVelocity.x) << "pushed away from the turret";
}

TEST_F(WeaponsTest, AMissOnTheGroundLeavesALooseMark) {
    const Ref<GameObject> round(
        rt.instantiate(*bullet, {30, 3, 30}, math::lookRotation({0, -1, 0.1f})));
    rt.runFrames(5, kFrame);
    EXPECT_FALSE(round);
    // Either loose mark may be chosen, so the two are added up. Counting roots also proves that
    // the mark hangs on nothing.
    EXPECT_EQ(countRoots(rt, "MarkA") + countRoots(rt, "MarkB"), 1);
    EXPECT_EQ(damage->CarDamages, 1000);
}

// A launcher with two launch points and a missile template.
struct LauncherScene {
    // Kept apart from the test fixture so that a table-driven test can build a new launcher for
    // each case.
    LauncherScene() {
        rt.beginBatch();
        GameObject& missile = rt.createTemplate("Rocket");
        missile.addComponent<Missile>();
        GameObject& o = rt.createObject("car_roof_mod6B_Launcher");
        launcher = &o.addComponent<MissileLauncher>();
        launcher->Missile = Ref<GameObject>(missile);
        for (float x : {-1.0f, 1.0f}) {
            GameObject& dot = rt.createObject("Dot", &o.transform());
            dot.transform().setLocalPosition({x, 0, 0});
            launcher->Dots.emplace_back(dot.transform());
        }
        rt.endBatch();
    }

    // Missiles become children of the launcher, next to its two launch points. The count is right
    // only while both points remain its children.
    int missiles() const { return launcher->transform().childCount() - 2; }

    Runtime rt;
    MissileLauncher* launcher = nullptr;
};

class MissileLauncherTest : public ::testing::Test, protected LauncherScene {};

TEST_F(MissileLauncherTest, ASalvoLeavesOneMissileEveryFourTenthsOfASecond) {
    struct Case {
        int count;
        float after;
        int expected;
    };
    // The first missile leaves with the message itself, hence one after 0 s, and the others follow
    // at 0.4 s and 0.8 s. After 2 s there are still three, so the salvo has ended and none has
    // expired; a count of zero fires nothing.
    const Case cases[] = {{3, 0.0f, 1}, {3, 0.41f, 2}, {3, 0.81f, 3}, {3, 2.0f, 3}, {0, 1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " missiles after " << c.after << " s");
        // Missiles from an earlier case would still be children of the launcher and spoil the
        // count.
        LauncherScene fresh;
        fresh.launcher->Count = c.count;
        fresh.rt.sendMessage(fresh.launcher->gameObject(), "FireNow");
        fresh.rt.runFrames(test::framesFor(c.after, kFrame), kFrame);
        EXPECT_EQ(fresh.missiles(), c.expected);
    }
}

TEST_F(MissileLauncherTest, SalvosOverlapAndMissilesExpire) {
    launcher->Count = 2;
    rt.sendMessage(launcher->gameObject(), "Fire");
    rt.sendMessage(launcher->gameObject(), "Fire");
    rt.runFrames(test::framesFor(0.5f, kFrame), kFrame);
    // Each message runs its own salvo: two missiles leave at once and two more at 0.4 s. The last
    // of them is about 5.3 s old at the final check.
    EXPECT_EQ(missiles(), 4);
    rt.runFrames(test::framesFor(5.2f, kFrame), kFrame);
    EXPECT_EQ(missiles(), 0);
}

TEST_F(MissileLauncherTest, AMissileSpeedsUpTowardsFiftyAlongItsNose) {
    launcher->Count = 1;
    rt.sendMessage(launcher->gameObject(), "Fire");
    // Children 0 and 1 are the launch points, so the first missile is child 2. It exists before
    // any frame has run, so its starting position is exact.
    Transform& m = launcher->transform().child(2);
    const Vec3 start = m.position();
    rt.runFrames(test::framesFor(1, kFrame), kFrame);
    // This is the straight line from start to end, so the tolerance of 2 also has to absorb the
    // weave and the error of stepping by frames.
    const float covered = glm::distance(m.position(), start);
    // Integrating 50 (1 − e^−t) over the first second gives about 18 units.
    EXPECT_NEAR(covered, 18.4f, 2.0f);
}

TEST_F(MissileLauncherTest, AMissileFliesWhereItsLauncherFaces) {
    launcher->Count = 1;
    launcher->transform().setRotation(math::lookRotation({1, 0, 0}));
    rt.sendMessage(launcher->gameObject(), "Fire");
    Transform& m = launcher->transform().child(2);
    const Vec3 start = m.position();
    rt.runFrames(test::framesFor(1, kFrame), kFrame);
    const Vec3 flown = glm::normalize(m.position() - start);
    // The cosine of 6 degrees is about 0.9945, so nearly all of the flight must lie along x, the
    // way the launcher was turned before firing.
    EXPECT_GT(flown.x, std::cos(glm::radians(6.0f))) << "within its weave of the launcher's nose";
}

TEST_F(MissileLauncherTest, ALauncherWithoutLaunchPointsLogsAndFiresNothing) {
    launcher->Dots.clear();
    launcher->Count = 2;
    rt.sendMessage(launcher->gameObject(), "Fire");
    rt.runFrames(test::framesFor(1, kFrame), kFrame);
    // Clearing Dots empties the list only; the two child objects stay, so a count of 2 means that
    // no missile was added.
    EXPECT_EQ(launcher->transform().childCount(), 2);
}

// A cannon on the vehicle in play, its barrel and muzzle, the camera and the fire control.
class BigCannonTest : public ::testing::Test {
  protected:
    BigCannonTest() {
        rt.clock().setFixedDeltaTime(kFrame);
        test::spawnFloor(rt);
        v = test::spawnTestVehicle(rt, {0, 0.6f, 0});
        rt.createObject("Main Camera").setTag("MainCamera");
        rt.beginBatch();
        GameObject& gun = rt.createObject("Cannon", &v.root->transform());
        // The fire control looks for this tag and removes itself when nothing carries it.
        gun.setTag("Weapon");
        gun.addComponent<AudioSource>();
        barrel = &rt.createObject("Barrel", &gun.transform()).transform();
        cannon = &gun.addComponent<BigCannon>();
        cannon->Namlu = Ref<Transform>(*barrel);
        cannon->myParts = Ref<ParticleSystem>(gun.addComponent<ParticleSystem>());
        GameObject& buttons = rt.createObject("FireButtons");
        fire = &buttons.addComponent<FireWeapon>();
        cannon->FireSound = "Shot";
        rt.endBatch();
    }

    Runtime rt;
    test::TestVehicle v;
    Transform* barrel = nullptr;
    BigCannon* cannon = nullptr;
    FireWeapon* fire = nullptr;
};

TEST_F(BigCannonTest, OneShotPerReload) {
    rt.runFrames(test::framesFor(1, kFrame), kFrame);
    // Shows that the fire control found the cannon; otherwise the messages below would go to a
    // destroyed object.
    ASSERT_FALSE(fire->destroyed());
    rt.sendMessage(fire->gameObject(), "Fires");
    rt.frame(kFrame);
    // The shot throws the barrel back by 0.01469 and it returns at 0.02 a second. One frame gives
    // back 0.0004, leaving about -0.01429; the whole way takes 0.01469 / 0.02 = 0.73 s.
    EXPECT_NEAR(barrel->localPosition().z, -0.01469f + 0.02f * kFrame, 1e-4f);
    const auto shots = [&] { return rt.service<AudioService>().playCount("Shot"); };
    const auto afterFirst = shots();
    rt.runFrames(test::framesFor(2, kFrame), kFrame);
    rt.sendMessage(fire->gameObject(), "Fires");  // still reloading
    rt.frame(kFrame);
    EXPECT_EQ(shots(), afterFirst);
    EXPECT_NEAR(barrel->localPosition().z, 0, 1e-5f) << "the recoil is taken back within 0.73 s";
    // Brings the time since the first shot to about 0.02 + 2 + 0.02 + 2.1 = 4.14 s, past the
    // reload. The key then has to fire the cannon just as the message did.
    rt.runFrames(test::framesFor(2.1f, kFrame), kFrame);
    rt.service<Input>().pressKey("f");
    rt.frame(kFrame);
    EXPECT_GT(shots(), afterFirst);
}

TEST_F(BigCannonTest, TheShotShovesTheVehicleBackwards) {
    rt.runFrames(test::framesFor(1, kFrame), kFrame);
    rt.sendMessage(fire->gameObject(), "Fires");
    rt.runFrames(3, kFrame);
    // Projecting the velocity on the vehicle's own forward direction makes the sign independent of
    // how the vehicle is turned: below -1 is backwards at more than 1 m/s.
    EXPECT_LT(glm::dot(v.body->velocity(), v.root->transform().forward()), -1.0f);
}

TEST(FireWeaponTest, ALevelWithoutAWeaponHasNoFireButton) {
    Runtime rt;
    // Held as a Ref because the object is expected to vanish in the first frame: the Ref then
    // tests false, where a plain reference could not be checked.
    const Ref<GameObject> buttons(rt.createObject("FireButtons"));
    buttons->addComponent<FireWeapon>();
    rt.frame(kFrame);
    EXPECT_FALSE(buttons);
}

}  // namespace
}  // namespace offroad
