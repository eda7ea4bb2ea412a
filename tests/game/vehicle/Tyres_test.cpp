#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/vehicle/TestVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/vehicle/EngineHeat.h"
#include "game/vehicle/KucukTaslar.h"
#include "game/vehicle/TekerFosu.h"
#include "game/vehicle/TekerScripti.h"

namespace offroad {
namespace {

constexpr float kFrame = 0.02f;

// The test vehicle on a floor with a tyre script on its rear-left wheel model: a holder for the
// lumps, three tread points, and a lump template whose first child holds its stones.
class TyresTest : public ::testing::Test {
  protected:
    TyresTest() {
        test::spawnFloor(rt);
        v = test::spawnTestVehicle(rt, {0, 1, 0});
        GameObject& lump = rt.createTemplate("Lump");
        lump.addComponent<KucukTaslar>();
        rt.createObject("Stones", &lump.transform()).setActive(false);
        Transform& model = *v.car->wheelModels[VehicleController::RearLeft];
        holder = &rt.createObject("Mud", &model).transform();
        tyre = &model.gameObject().addComponent<TekerScripti>();
        for (float angle : {-60.0f, 0.0f, 60.0f}) {
            GameObject& point = rt.createObject("Cizgi", &model);
            const float a = glm::radians(angle);
            point.transform().setLocalPosition({0, -0.3f * std::cos(a), 0.3f * std::sin(a)});
            tyre->Cizgi.emplace_back(&point.transform());
        }
        tyre->MyCamur = Ref<GameObject>(&lump);
        tyre->myWheel = Ref<WheelCollider>(v.wheel(VehicleController::RearLeft));
        tyre->Offset = 0.1f;
        rt.runFrames(25, kFrame);  // settle on the floor
    }
    int stones() const {
        int n = 0;
        for (const Transform* child : holder->children())
            n += child->gameObject().name() == "Stones";
        return n;
    }
    // Gas held, with the vehicle brought back now and then so it never leaves the floor.
    void spin(
        float seconds, const std::function<void()>& eachFrame = [] {}) {
        rt.service<Input>().setAxis("Vertical", 1);
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            if (i % 100 == 99) {
                v.body->setPosition({0, v.body->position().y, 0});
                v.body->setVelocity(Vec3(0.0f));
            }
            rt.frame(kFrame);
            eachFrame();
        }
    }

    Runtime rt;
    test::TestVehicle v;
    Transform* holder = nullptr;
    TekerScripti* tyre = nullptr;
};

TEST_F(TyresTest, ASpinningWheelInMudGathersALumpEveryFifthOfASecondUpToTwenty) {
    tyre->inMud = true;
    spin(1.01f);
    ASSERT_GT(v.wheel(VehicleController::RearLeft)->rpm(), 10);
    EXPECT_GE(tyre->lumpCount(), 5);
    EXPECT_LE(tyre->lumpCount(), 6);
    spin(3.2f);  // 4.2 s in: 21 chances, room for 20
    EXPECT_EQ(tyre->lumpCount(), 20);
    EXPECT_EQ(stones(), 0);  // no lump has turned five seconds yet
    for (const Transform* lump : holder->children()) {
        // On the tread (radius 0.3 about the model), scattered sideways by at most 0.1.
        const Vec3 local = holder->inverseTransformPoint(lump->position());
        EXPECT_LE(std::abs(local.x), 1e-3f);
        EXPECT_LE(glm::length(Vec2(local.y, local.z)), 0.3f + 0.1f + 1e-3f);
    }
}

// Stones a lump drops stay under the holder; counting them as lumps would stop a full tyre from
// ever gathering mud again.
TEST_F(TyresTest, DroppedStonesMakeRoomForNewLumps) {
    tyre->inMud = true;
    int most = 0;
    spin(20, [&] { most = std::max(most, tyre->lumpCount()); });
    EXPECT_EQ(most, 20);
    EXPECT_GT(stones(), 0);
    for (const Transform* child : holder->children()) {
        if (child->gameObject().name() == "Stones") {
            EXPECT_TRUE(child->gameObject().activeSelf());
        }
    }
    // Every stone came from a lump that went; more lumps were made than fit at once.
    EXPECT_GT(stones() + tyre->lumpCount(), 20);
}

TEST_F(TyresTest, NoMudOutOfMudOrInTheAir) {
    spin(1);
    EXPECT_EQ(tyre->lumpCount(), 0);
    tyre->inMud = true;
    v.body->setUseGravity(false);
    v.body->setPosition(v.body->position() + Vec3(0, 3, 0));
    v.body->setVelocity(Vec3(0.0f));
    rt.frame(kFrame);
    spin(1);
    ASSERT_FALSE(v.wheel(VehicleController::RearLeft)->isGrounded());
    EXPECT_EQ(tyre->lumpCount(), 0);
}

TEST_F(TyresTest, ALumpDropsItsStonesOnlyAfterItsWheelHasTurnedLongEnough) {
    tyre->Uretim();
    ASSERT_EQ(tyre->lumpCount(), 1);
    auto* lump = holder->child(0).gameObject().getComponent<KucukTaslar>();
    EXPECT_GE(lump->limit(), 5);
    EXPECT_LE(lump->limit(), 14);
    rt.runFrames(static_cast<int>(20 / kFrame), kFrame);  // standing still: nothing
    EXPECT_EQ(tyre->lumpCount(), 1);
    spin(lump->limit() + 0.5f);
    EXPECT_EQ(tyre->lumpCount(), 0);
    EXPECT_EQ(stones(), 1);
}

TEST_F(TyresTest, TheWheelSplashesAndSwishesOnlyInWater) {
    GameObject& gui = rt.createObject("GUIEngine");
    gui.addComponent<EngineHeat>().TekerSesi = "Swish";
    GameObject& wheel = v.wheel(VehicleController::RearLeft)->gameObject();
    GameObject& splash = rt.createObject("Splash", &wheel.transform());
    splash.transform().setSiblingIndex(0);
    auto& particles = splash.addComponent<ParticleSystem>();
    auto& fosu = wheel.addComponent<TekerFosu>();
    auto* swish = wheel.getComponent<AudioSource>();
    ASSERT_NE(swish, nullptr);
    EXPECT_EQ(swish->clip, "Swish");
    EXPECT_TRUE(swish->isPlaying());
    EXPECT_TRUE(swish->loop);

    GameObject& water = rt.createObject("Water");
    water.setTag("Water");
    auto& volume = water.addComponent<BoxCollider>();
    fosu.onTriggerEnter(volume);
    spin(1);
    ASSERT_GE(std::abs(v.wheel(VehicleController::RearLeft)->rpm()), 80);
    EXPECT_EQ(particles.startSpeed, 5);
    EXPECT_EQ(particles.startSize, 1);
    EXPECT_EQ(swish->volume(), 1);
    fosu.onTriggerExit(volume);
    rt.frame(kFrame);
    EXPECT_EQ(swish->volume(), 0);
    EXPECT_EQ(particles.startSpeed, 0);
    EXPECT_EQ(particles.startSize, 0);
}

}  // namespace
}  // namespace offroad

namespace offroad {
namespace {

// The tyre mesh, 0.5 below the wheel centre at its lowest, on a wheel model standing 2 m up.
TEST(TyreMeshTest, PullsVertexTenToTheDeepestPointAndLeavesASmallMeshAlone) {
    struct Case {
        const char* shape;
        bool pulled;
    };
    for (const Case c : {Case{"Cylinder", true}, Case{"Quad", false}}) {
        SCOPED_TRACE(c.shape);
        Runtime rt;
        CaptureSink sink;
        rt.log().addSink(&sink);
        GameObject& model = rt.createObject("ModelFL");
        model.transform().setPosition({3, 2, 1});
        rt.createObject("Mud", &model.transform());
        GameObject& tyreMesh = rt.createObject("Tyre", &model.transform());
        auto& filter = tyreMesh.addComponent<MeshFilter>();
        filter.setSharedMesh(std::make_shared<Mesh>(*Mesh::primitive(c.shape)));
        model.setActive(false);
        auto& tyre = model.addComponent<TekerScripti>();
        tyre.myMeshf = Ref<MeshFilter>(&filter);
        tyre.Starts = true;
        model.setActive(true);
        float deepest = 0;
        for (const Vec3& v : filter.mesh()->vertices)
            deepest = std::max(deepest, 2 - tyreMesh.transform().transformPoint(v).y);
        EXPECT_FLOAT_EQ(tyre.Farest, deepest);
        rt.runFrames(3, kFrame);
        const Mesh& mesh = *filter.mesh();
        if (c.pulled) {
            const Vec3 expected = model.transform().inverseTransformPoint({0, tyre.Farest, 0});
            EXPECT_NEAR(glm::distance(mesh.vertices[10], expected), 0, 1e-5);
        } else {
            EXPECT_EQ(sink.count("too few to pull vertex 10"), 1);
        }
    }
}

}  // namespace
}  // namespace offroad
