/*
 * Runs crates with a Yukler each through the physics and checks when the load counts as lost. The
 * fixture groups two crates under a vehicle; each test calls build() first, since the fixture's
 * pointers are null until then. The tests step the runtime and read the outcome from the group's
 * parent, the level's GameFailed, the camera's Inside and the rig's parent. A lost load is
 * detached at once, and the level fails about three seconds later.
 */
#include "game/vehicle/Yukler.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/vehicle/TestVehicle.h"
#include "game/camera/Kamera.h"
#include "game/flow/PauseResumeMenu.h"
#include "game/missions/Bullet.h"
#include "game/vehicle/CarDamage.h"
#include "support/Frames.h"

namespace offroad {
namespace {

constexpr float kFrame = 0.02f;

// A vehicle standing on a floor with a load of two crates on its roof, the level canvas, the
// camera and its rig.
class YuklerTest : public ::testing::Test {
  protected:
    // GameMode is stored before any object exists, so the components find it whenever they first
    // read it. With 0 the load stays in play; with 1 it is gone after one frame.
    void build(int gameMode) {
        rt.prefs().setInt("GameMode", gameMode);
        rt.clock().setFixedDeltaTime(kFrame);
        level = &rt.createObject("GameCanvas").addComponent<PauseResumeMenu>();
        rt.createObject("InfoText");
        GameObject& camera = rt.createObject("Main Camera");
        camera.setTag("MainCamera");
        kamera = &camera.addComponent<Kamera>();
        kamera->setEnabled(false);
        kamera->Inside = true;
        rig = &rt.createObject("CamObject");
        test::spawnFloor(rt);
        v = test::spawnTestVehicle(rt, {0, 0.75f, 0});
        // Being a child of the vehicle (or trailer) marks the load as carried; the group's parent
        // is null once it is lost.
        group = &rt.createObject("Load", &v.root->transform());
        for (float z : {-1.0f, 0.6f})
            crates.push_back(&crate(z));
    }

    Rigidbody& crate(float z) {
        rt.beginBatch();
        GameObject& o = rt.createObject("Crate", &group->transform());
        o.transform().setLocalPosition({0, 1.72f, z});
        o.addComponent<BoxCollider>().setSize(Vec3(0.8f));
        Rigidbody& body = o.addComponent<Rigidbody>();
        body.setMass(40);
        o.addComponent<Yukler>();
        rt.endBatch();
        return body;
    }

    Runtime rt;
    PauseResumeMenu* level = nullptr;
    Kamera* kamera = nullptr;
    GameObject* rig = nullptr;
    test::TestVehicle v;
    GameObject* group = nullptr;
    std::vector<Rigidbody*> crates;
};

TEST_F(YuklerTest, ALoadRidingOnItsVehicleIsKept) {
    build(0);
    // Longer than the delay from loss to failure, so a load lost early on would show as a failed
    // level too.
    rt.runFrames(test::framesFor(5, kFrame), kFrame);
    EXPECT_EQ(group->transform().parent(), &v.root->transform());
    EXPECT_FALSE(level->GameFailed);
    EXPECT_TRUE(kamera->Inside);
}

TEST_F(YuklerTest, ACrateThatReachesTheGroundLosesTheLoadOnce) {
    build(0);
    rt.runFrames(test::framesFor(1, kFrame), kFrame);
    crates[0]->setVelocity({4, 2, 0});  // thrown off to the side
    int frames = 0;
    // Ends on the frame the load comes off, so the times below count from the loss. The limit of 3
    // s ends the loop if the crate never lands.
    while (group->transform().parent() && frames++ < test::framesFor(3, kFrame))
        rt.frame(kFrame);
    ASSERT_EQ(group->transform().parent(), nullptr) << "the crate never reached the ground";
    EXPECT_FALSE(kamera->Inside);
    EXPECT_EQ(rig->transform().parent(), &crates[0]->transform());
    crates[1]->setVelocity({-4, 2, 0});  // the second one falls too: nothing more happens
    // 2.9 s and then 0.2 s more put the failure between 2.9 and 3.1 s after the loss. A countdown
    // started again by the second crate's landing would still be running at the last check.
    rt.runFrames(test::framesFor(2.9f, kFrame), kFrame);
    EXPECT_FALSE(level->GameFailed);
    EXPECT_EQ(rig->transform().parent(), &crates[0]->transform());
    rt.runFrames(test::framesFor(0.2f, kFrame), kFrame);
    EXPECT_TRUE(level->GameFailed);
}

// A load on a trailer: the trailer is a body of its own, not the vehicle, and the crates rest on
// its bed.
TEST_F(YuklerTest, ALoadRidingOnATrailerIsKept) {
    build(0);
    rt.beginBatch();
    GameObject& trailer = rt.createObject("Trailer");
    trailer.transform().setPosition({0, 0.5f, -8});
    trailer.addComponent<BoxCollider>().setSize({2, 1, 3});
    trailer.addComponent<Rigidbody>().setMass(600);
    rt.endBatch();
    group->transform().setParent(&trailer.transform());
    group->transform().setLocalPosition({0, 0, 0});
    // The bed's top is 0.5 above the trailer's centre and half a crate is 0.4, so a centre at 0.95
    // leaves a drop of 0.05 onto the bed.
    for (Rigidbody* c : crates)
        c->transform().setLocalPosition({0, 0.95f, c->transform().localPosition().z});
    rt.runFrames(test::framesFor(5, kFrame), kFrame);
    EXPECT_EQ(group->transform().parent(), &trailer.transform());
    EXPECT_FALSE(level->GameFailed);
    EXPECT_TRUE(kamera->Inside);
}

// A turret's round fired into a crate from the side, with the damage bar it reports to.
TEST_F(YuklerTest, ARoundThatStrikesACrateCostsDamageButKeepsTheLoad) {
    build(0);
    rt.beginBatch();
    GameObject& bar = rt.createObject("CarDamage");
    bar.addComponent<AudioSource>();
    CarDamage& damage = bar.addComponent<CarDamage>();
    damage.CarDamages = 50;
    damage.Expor = Ref<GameObject>(rt.createTemplate("Boom"));
    damage.Fire = Ref<GameObject>(rt.createTemplate("Flames"));
    GameObject& round = rt.createTemplate("Round");
    round.addComponent<SphereCollider>().setRadius(0.05f);
    Rigidbody& body = round.addComponent<Rigidbody>();
    body.setMass(0.05f);
    body.setUseGravity(false);
    // A fast round of radius 0.05 could cross the 0.8 wide crate between two steps; continuous
    // detection still catches the contact.
    body.setCollisionDetectionMode(CollisionDetectionMode::Continuous);
    Bullet& shot = round.addComponent<Bullet>();
    for (const char* mark : {"MarkOnCar", "MarkA", "MarkB"})
        shot.Holes.emplace_back(rt.createTemplate(mark));
    shot.Force = 50000;
    rt.endBatch();
    rt.runFrames(test::framesFor(1, kFrame), kFrame);
    const Vec3 crate = crates[0]->transform().position();
    // The round starts 1.1 from the crate's near face (1.5 less half its width, 0.4) and faces it
    // along -x. The Ref turns false once the round is destroyed.
    const Ref<GameObject> fired(
        rt.instantiate(round, crate + Vec3(1.5f, 0, 0), math::lookRotation({-1, 0, 0})));
    rt.runFrames(3, kFrame);
    ASSERT_FALSE(fired) << "the round flew past the crate";
    EXPECT_EQ(damage.CarDamages, 49);
    rt.runFrames(test::framesFor(4, kFrame), kFrame);
    EXPECT_EQ(group->transform().parent(), &v.root->transform());
    EXPECT_FALSE(level->GameFailed);
}

TEST_F(YuklerTest, FreeDriveHasNoLoad) {
    build(1);
    // The group is destroyed here, so it is watched through a Ref; the raw pointer must not be
    // followed after the next frame.
    const Ref<GameObject> load(*group);
    rt.frame(kFrame);
    EXPECT_FALSE(load);
    rt.runFrames(test::framesFor(5, kFrame), kFrame);
    EXPECT_FALSE(level->GameFailed);
}

}  // namespace
}  // namespace offroad
