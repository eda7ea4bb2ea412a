/*
 * Checks how the ground under each wheel affects the vehicle: mud flag, drag, sinking and wheel
 * spin. build() makes a painted terrain with the vehicle across its middle line and lets it
 * settle, so a test starts with a verdict already reached for each wheel. Tests then change one
 * condition, run a few frames and read the results from the controller's wheelDrag, the body's
 * drag, the tyre scripts and WheelGround itself.
 */
#include "game/vehicle/WheelGround.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Runtime.h"
#include "engine/vehicle/TestVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/vehicle/TekerScripti.h"

namespace offroad {
namespace {

constexpr float kFrame = 0.02f;
constexpr int kCells = 8;  // alphamap cells a side, 5 m each

// A flat 40 m terrain whose first layer weighs `frontMud` where z ≥ 20 and `rearMud` below,
// with the test vehicle standing across that line, facing +z.
class WheelGroundTest : public ::testing::Test {
  protected:
    // Call it once per scene; unload the scene objects first to build again, or two terrains would
    // lie on top of each other.
    void build(float frontMud, float rearMud) {
        GameObject& ground = rt.createObject("Terrain");
        ground.setTag("Terrain");
        Terrain& terrain = ground.addComponent<Terrain>();
        terrain.setSize({40, 10, 40});
        terrain.setHeights(TerrainGrid::filled(2, 2, 0));
        TerrainAlphamap map{kCells, kCells, 2, {}};
        // Weights are stored row by row in z, then x, then layer, and the two layers of a cell sum
        // to 1. The split falls at cell 4, and 4 * 5 m = 20 m, right under the vehicle's middle.
        for (int z = 0; z < kCells; ++z) {
            for (int x = 0; x < kCells; ++x) {
                const float mud = z >= kCells / 2 ? frontMud : rearMud;
                map.weights.push_back(mud);
                map.weights.push_back(1 - mud);
            }
        }
        terrain.setAlphamap(map);
        ground.addComponent<TerrainCollider>();
        v = test::spawnTestVehicle(rt, {20, 1, 20});
        for (const Ref<Transform>& model : v.car->wheelModels)
            model->gameObject().addComponent<TekerScripti>();
        // Added after the tyre scripts, so that they are already on the models when it starts.
        ground_ = &v.root->addComponent<WheelGround>();
        rt.runFrames(50, kFrame);
    }
    bool inMud(int i) const {
        return v.car->wheelModels[i]->gameObject().getComponent<TekerScripti>()->inMud;
    }
    // World height is enough here, because the terrain is flat with its surface at 0.
    float modelHeightAboveGround(int i) const { return v.car->wheelModels[i]->position().y; }

    Runtime rt;
    test::TestVehicle v;
    WheelGround* ground_ = nullptr;
};

TEST_F(WheelGroundTest, MudIsMoreThanHalfTheFirstLayer) {
    struct Case {
        float weight;
        bool mud;
    };
    // Exactly half is not mud: the comparison is strict, and 0.51 is the first row to pass it.
    for (const Case c :
         {Case{0.5f, false}, Case{0.51f, true}, Case{1.0f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.weight);
        rt.unloadSceneObjects();
        build(c.weight, c.weight);
        const float radius = v.wheel(0)->radius;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(inMud(i), c.mud);
            EXPECT_FLOAT_EQ(v.car->wheelDrag[i], c.mud ? 0.45f : 0.0f);
            // On firm ground a model's centre stands one wheel radius up; in mud it is drawn 0.2
            // lower.
            EXPECT_NEAR(modelHeightAboveGround(i), c.mud ? radius - 0.2f : radius,
                        0.01f);  // sunk in mud
        }
        if (c.mud) {
            // Four wheels at 0.45 make 1.8, a lower bound since the base drag comes on top.
            EXPECT_GE(v.body->drag(), 1.8f);
        }
    }
}

TEST_F(WheelGroundTest, TheVehiclesOwnCollidersAreNotGround) {
    // A skid plate under the whole vehicle, below the wheel centres: the wheels still see the mud.
    rt.layers().setName(8, "Vehicle");
    // The layer must have its name before the vehicle is built, so that it can be looked up by
    // name when the components start.
    build(1.0f, 1.0f);
    GameObject& plate = rt.createObject("SkidPlate", &v.root->transform());
    plate.setLayer(8);
    plate.transform().setLocalPosition({0, -0.25f, 0});
    plate.addComponent<BoxCollider>().setSize({1.9f, 0.05f, 4.2f});
    // Wipes the readings left by build(). Without this the old 0.45 would pass even if the wheels
    // now saw the plate instead of the terrain.
    v.car->wheelDrag = {0, 0, 0, 0};
    rt.runFrames(5, kFrame);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(v.car->wheelDrag[i], 0.45f) << i;
}

TEST_F(WheelGroundTest, TwoWheelsInMudAddNineTenths) {
    // Only the front half is mud, so two wheels give 2 * 0.45 = 0.9.
    build(1.0f, 0.0f);
    EXPECT_TRUE(inMud(VehicleController::FrontLeft));
    EXPECT_FALSE(inMud(VehicleController::RearLeft));
    EXPECT_NEAR(v.body->drag(), v.car->baseDrag + 0.9f, 0.02f);  // standing: no acceleration term
}

TEST_F(WheelGroundTest, DrivenWheelsSpinFasterInMud) {
    build(1.0f, 1.0f);
    rt.service<Input>().setAxis("Vertical", 1);
    rt.runFrames(5, kFrame);
    // Rear-wheel drive: the front wheels roll at the normal rate.
    EXPECT_EQ(ground_->spinRate[VehicleController::FrontLeft], WheelGround::kSpinRate);
    // Rear wheels are driven and in mud. The front pair stands in the same mud, so mud alone does
    // not raise the rate.
    EXPECT_EQ(ground_->spinRate[VehicleController::RearLeft], WheelGround::kMudSpinRate);
    EXPECT_GT(ground_->spinAngle[VehicleController::RearLeft], 0);
}

TEST_F(WheelGroundTest, AWheelInTheAirKeepsItsVerdictAndHangs) {
    build(1.0f, 1.0f);
    v.body->setUseGravity(false);
    // Gravity is off and the velocity cleared, so the vehicle stays out of reach of the ground for
    // the frames that follow.
    v.body->setPosition(v.body->position() + Vec3(0, 5, 0));
    v.body->setVelocity(Vec3(0.0f));
    rt.runFrames(5, kFrame);
    for (int i = 0; i < 4; ++i) {
        // With no ground to read, the last verdict is kept instead of falling back to firm ground.
        EXPECT_FLOAT_EQ(v.car->wheelDrag[i], 0.45f);
        EXPECT_TRUE(inMud(i));
        const WheelCollider& w = *v.wheel(i);
        // Full droop: the suspension's whole length below the wheel centre, along the wheel's own
        // up axis. The 0.2 sinking is not applied here, though the wheel still counts as in mud.
        const Vec3 hanging =
            w.transform().transformPoint(w.center) - w.transform().up() * w.suspensionDistance;
        EXPECT_NEAR(glm::distance(v.car->wheelModels[i]->position(), hanging), 0, 1e-3);
    }
}

}  // namespace
}  // namespace offroad
