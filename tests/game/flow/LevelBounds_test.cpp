/*
 * Moves a test vehicle out of a level's bounds and checks what follows: a failed mission in career
 * mode, a return to the start in free drive. The fixture turns terrain fitting off and sets a
 * fixed box, so the positions can be read against plain numbers. A separate test lets the bounds
 * fit themselves to a terrain and probes their edges. The outcome shows only after frames have
 * run, so each test places the vehicle first and then runs some.
 */
#include "game/flow/LevelBounds.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Terrain.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/vehicle/TestVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/flow/PauseResumeMenu.h"

namespace offroad {
namespace {

constexpr float kFrame = 0.02f;

// The test vehicle on a floor, inside bounds of 100 m around the origin, with the level canvas.
class LevelBoundsTest : public ::testing::Test {
  protected:
    LevelBoundsTest() { rt.log().addSink(&log); }
    // The log is declared after the runtime and so is destroyed before it; the sink has to be
    // removed here while both still exist.
    ~LevelBoundsTest() override { rt.log().removeSink(&log); }

    void SetUp() override {
        level = &rt.createObject("GameCanvas").addComponent<PauseResumeMenu>();
        bounds = &rt.createObject("Bounds").addComponent<LevelBounds>();
        bounds->fitToTerrain = false;
        bounds->min = {-50, -10, -50};
        bounds->max = {50, 100, 50};
        test::spawnFloor(rt);
        v = test::spawnTestVehicle(rt, {0, 1, 0});
        rt.runFrames(10, kFrame);
    }
    int boundsEvents() const { return log.count("left the level bounds"); }

    Runtime rt;
    CaptureSink log;
    PauseResumeMenu* level = nullptr;
    LevelBounds* bounds = nullptr;
    test::TestVehicle v;
};

TEST_F(LevelBoundsTest, LeavingTheBoundsFailsTheMissionOnce) {
    struct Case {
        const char* name;
        Vec3 to;
        bool fails;
    } cases[] = {{"inside", {40, 1, -40}, false},
                 {"high above the ground", {0, 90, 0}, false},
                 {"past the edge", {60, 1, 0}, true},
                 {"below the lowest ground", {0, -20, 0}, true}};
    // The framework has already called SetUp once, so that level is unloaded before each case
    // builds its own and renews the level, bounds and v members.
    rt.unloadSceneObjects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        v.body->setUseGravity(false);
        v.body->setPosition(c.to);
        rt.runFrames(20, kFrame);
        EXPECT_EQ(level->GameFailed, c.fails);
        EXPECT_EQ(boundsEvents(), c.fails ? 1 : 0) << "told once, however long it stays out";
        rt.unloadSceneObjects();
        log.clear();
    }
}

TEST_F(LevelBoundsTest, InFreeDriveTheVehicleIsPutBackAtItsStart) {
    rt.prefs().setInt("GameMode", 1);
    // The mode was set on a level that is already running, and the start is read after the
    // settling frames, hence the tolerance of half a metre.
    const Vec3 start = v.root->transform().position();
    v.body->setPosition({0, -30, 0});
    v.body->setVelocity({0, -20, 0});
    rt.runFrames(2, kFrame);
    EXPECT_FALSE(level->GameFailed) << "free drive has no mission to fail";
    EXPECT_LT(glm::length(v.root->transform().position() - start), 0.5f);
    EXPECT_LT(glm::length(v.body->velocity()), 1.0f) << "put back at rest";
}

TEST(LevelBoundsFit, TheActiveTerrainWithItsMarginAndDepth) {
    Runtime rt;
    GameObject& ground = rt.createObject("Terrain");
    ground.transform().setPosition({10, 0, 10});
    ground.addComponent<Terrain>().setSize({100, 20, 80});
    auto& bounds = rt.createObject("Bounds").addComponent<LevelBounds>();
    rt.runFrames(1, kFrame);
    // The terrain spans x 10 to 110 and z 10 to 90. A margin of 2 m gives 8 to 112 and 8 to 92, so
    // 7.9 is outside. Downwards the limit is 10 m below the ground, and a point 500 m up still
    // counts as inside.
    struct Case {
        Vec3 point;
        bool inside;
    } cases[] = {{{9, 0, 10}, true},       {{7.9f, 0, 10}, false},    {{112, 0, 50}, true},
                 {{112.1f, 0, 50}, false}, {{50, 0, 92}, true},       {{50, 0, 92.1f}, false},
                 {{50, -9.9f, 50}, true},  {{50, -10.1f, 50}, false}, {{50, 500, 50}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(bounds.contains(c.point), c.inside)
            << c.point.x << " " << c.point.y << " " << c.point.z;
}

}  // namespace
}  // namespace offroad
