/*
 * Checks a damage bar that loses a point for each "BulletTime" message and destroys the vehicle
 * when one point is left. Destruction takes away driver control, sets off an explosion, attaches
 * flames to the vehicle and fails the mission two seconds later. Tests call makeBar() first, since
 * the bar is not part of the basic scene, and then send hits one per frame.
 */
#include "game/vehicle/CarDamage.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/vehicle/TestVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/flow/PauseResumeMenu.h"

namespace offroad {
namespace {

constexpr float kFrame = 0.02f;

// The vehicle in play on a floor, the level canvas, and a damage bar with its effects.
struct DamageScene {
    DamageScene() {
        rt.clock().setFixedDeltaTime(kFrame);
        level = &rt.createObject("GameCanvas").addComponent<PauseResumeMenu>();
        test::spawnFloor(rt);
        v = test::spawnTestVehicle(rt, {0, 0.6f, 0});
        boom = &rt.createTemplate("Boom");
        flames = &rt.createTemplate("Flames");
    }

    void makeBar(float points) {
        // The object is created and filled inside one batch, so the bar has its points and effects
        // when it starts.
        rt.beginBatch();
        GameObject& o = rt.createObject("CarDamage");
        o.addComponent<AudioSource>();
        bar = &o.addComponent<CarDamage>();
        bar->CarDamages = points;
        bar->Expor = Ref<GameObject>(*boom);
        bar->Fire = Ref<GameObject>(*flames);
        rt.endBatch();
    }

    void hit(int times) {
        for (int i = 0; i < times; ++i) {
            rt.sendMessage(rt.require("CarDamage"), "BulletTime");
            rt.frame(kFrame);
        }
    }

    // Loss of driver control is taken as the sign of destruction.
    bool destroyed() const { return !v.car->driverControl; }
    float barScale() const { return bar->transform().localScale().x; }
    int explosions() const {
        int n = 0;
        for (GameObject* o : rt.rootObjects())
            n += o->name() == "Boom";
        return n;
    }

    Runtime rt;
    PauseResumeMenu* level = nullptr;
    test::TestVehicle v;
    GameObject* boom = nullptr;
    GameObject* flames = nullptr;
    CarDamage* bar = nullptr;
};

class CarDamageTest : public ::testing::Test, protected DamageScene {};

TEST_F(CarDamageTest, TheHitThatLeavesOnePointDestroysTheVehicle) {
    struct Case {
        const char* name;
        float points;
        int hitsSurvived;  // hits after which the vehicle still runs
        float scaleAtTheEnd;
    };
    // With 10 points, eight hits leave 2 and the ninth leaves 1, so the scale ends at 1/10. With
    // 1.5, one hit would leave 0.5, which is raised to 1, giving 1/1.5. A count of -1 means that
    // the first frame alone destroys the vehicle, with no hit sent.
    const Case cases[] = {
        {"a bar of 10 goes with the ninth hit", 10, 8, 0.1f},
        {"a bar of 1 goes in the first frame", 1, -1, 1},
        {"1.5 points less one is clamped to one", 1.5f, 0, 1 / 1.5f},
        {"a bar set up empty counts as one point", 0, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new scene, because a wreck cannot be used again.
        DamageScene s;
        s.makeBar(c.points);
        s.rt.frame(kFrame);
        if (c.hitsSurvived >= 0) {
            s.hit(c.hitsSurvived);
            EXPECT_FALSE(s.destroyed());
            s.hit(1);
        }
        EXPECT_TRUE(s.destroyed());
        EXPECT_NEAR(s.barScale(), c.scaleAtTheEnd, 1e-5f);
        EXPECT_NE(s.v.root->transform().find("Flames"), nullptr);
    }
}

TEST_F(CarDamageTest, TheMissionFailsTwoSecondsAfterTheOneExplosion) {
    makeBar(3);
    rt.frame(kFrame);
    hit(2);
    ASSERT_TRUE(destroyed());
    const float speedUp = glm::length(v.body->velocity());
    rt.runFrames(3, kFrame);
    EXPECT_GT(glm::length(v.body->velocity()), speedUp) << "the blast throws the vehicle";
    hit(5);  // hits on the wreck change nothing
    EXPECT_NEAR(barScale(), 1 / 3.0f, 1e-5f);
    EXPECT_EQ(explosions(), 1);
    EXPECT_FALSE(level->GameFailed);
    // Eight frames have passed since the fatal hit, three plus five. These 91 bring the total to
    // 99, just short of the 100 that make two seconds, and the three after them go past it.
    rt.runFrames(static_cast<int>(2 / kFrame) - 9, kFrame);
    EXPECT_FALSE(level->GameFailed);
    rt.runFrames(3, kFrame);
    EXPECT_TRUE(level->GameFailed);
}

}  // namespace
}  // namespace offroad
