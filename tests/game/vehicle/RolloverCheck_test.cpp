/*
 * Checks when a tipped vehicle makes the level fail. The fixture builds a level canvas and a
 * floating test vehicle at a chosen tilt; the tests run frames of fixed length and read GameFailed
 * on the canvas component. Together they pin down three things: how long each pose may last, which
 * states stop the time from counting, and that time on the side is summed over separate spells.
 */
#include "game/vehicle/RolloverCheck.h"

#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/vehicle/TestVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/flow/PauseResumeMenu.h"
#include "support/Frames.h"

namespace offroad {
namespace {

constexpr float kFrame = 0.02f;

// The test vehicle held still in the air (no gravity) at a given tilt, and the level canvas.
class RolloverCheckTest : public ::testing::Test {
  protected:
    // Also acts as a reset between table rows: the old scene objects go first, so level and v
    // point at fresh ones and a GameFailed set by an earlier row cannot leak into the next. Call
    // it before changing v, because the changes would be lost with the old vehicle.
    void tilt(const Vec3& euler, const Vec3& velocity = Vec3(0.0f)) {
        rt.unloadSceneObjects();
        level = &rt.createObject("GameCanvas").addComponent<PauseResumeMenu>();
        v = test::spawnTestVehicle(rt, {0, 10, 0}, euler);
        v.body->setUseGravity(false);
        v.body->setAngularDrag(0);
        v.body->setVelocity(velocity);
        // With gravity and drag off, a starting velocity is not worn down, so the row sliding at 2
        // stays too fast for its whole five seconds.
        v.car->baseDrag = 0;
        v.root->addComponent<RolloverCheck>();
    }

    Runtime rt;
    PauseResumeMenu* level = nullptr;
    test::TestVehicle v;
};

TEST_F(RolloverCheckTest, FailsOnceTippedTooLong) {
    struct Case {
        const char* name;
        Vec3 euler;
        float failsAfter;  // seconds; 0 for never within 8 s
    };
    const Case cases[] = {
        {"on its side", {0, 0, 90}, 4},
        {"on the other side", {0, 0, 270}, 4},
        {"upside down", {0, 0, 180}, 4},
        {"on its side and nose up", {290, 0, 90}, 2},
        {"standing on its nose", {70, 0, 0}, 4},
        {"leaning 60 degrees", {0, 0, 60}, 0},
        {"upright", {0, 30, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tilt(c.euler);
        if (c.failsAfter == 0) {
            rt.runFrames(test::framesFor(8, kFrame), kFrame);
            EXPECT_FALSE(level->GameFailed);
            continue;
        }
        // Brackets the moment of failure: at 4 s and 0.02 s a frame, 199 frames must not fail and
        // 202 must.
        rt.runFrames(test::framesFor(c.failsAfter, kFrame) - 1, kFrame);
        EXPECT_FALSE(level->GameFailed);
        rt.runFrames(3, kFrame);
        EXPECT_TRUE(level->GameFailed);
    }
}

TEST_F(RolloverCheckTest, CountsOnlyANearlyStillVehicleUnderThePlayersControl) {
    struct Case {
        const char* name;
        Vec3 velocity;
        bool driverControl;
        bool kinematic;
    };
    const Case cases[] = {
        {"sliding faster than walking pace", {2, 0, 0}, true, false},
        {"driver control off", {0, 0, 0}, false, false},
        {"held kinematic", {0, 0, 0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tilt({0, 0, 90}, c.velocity);
        v.car->driverControl = c.driverControl;
        v.body->setKinematic(c.kinematic);
        rt.runFrames(test::framesFor(5, kFrame), kFrame);
        EXPECT_FALSE(level->GameFailed);
    }
}

TEST_F(RolloverCheckTest, SeparateSpellsOnTheSideAddUp) {
    tilt({0, 0, 90});
    rt.runFrames(test::framesFor(3, kFrame), kFrame);
    v.body->setRotation(Quat(1, 0, 0, 0));  // put back on its wheels
    // Five upright seconds neither add to the count nor clear it. The 3 s before and 1.1 s after
    // make 4.1 s, just past the 4 s limit, while neither spell would fail alone.
    rt.runFrames(test::framesFor(5, kFrame), kFrame);
    EXPECT_FALSE(level->GameFailed);
    v.body->setRotation(math::fromEuler({0, 0, 90}));
    rt.runFrames(test::framesFor(1.1f, kFrame), kFrame);
    EXPECT_TRUE(level->GameFailed);
}

}  // namespace
}  // namespace offroad
