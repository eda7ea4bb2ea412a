// The quake finale and the trailer-drop cut.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/VehicleController.h"
#include "game/camera/SmoothFollow.h"
#include "game/missions/LevelScienceEarthQuake.h"
#include "game/missions/LevelScienceTrailerDrop.h"
#include "support/LevelFixture.h"

namespace offroad {
namespace {

// A tetrahedron: enough of a mesh for a rock.
void rockMesh(MeshCollider& mesh) {
    // Four corners joined by four triangles; each group of three indices names the corners of one
    // face.
    mesh.setVertices({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}});
    mesh.setTriangles({0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3});
}

class SetPieceTest : public test::LevelFixture {
  protected:
    // The vehicle waits ten units from the zones at the origin. Its gravity is off, so it does not
    // sink while a test watches it, and its controller is off, so only the switches and values the
    // cuts change on it matter.
    SetPieceTest() {
        camera = &rt.createObject("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<Camera>();
        follow = &camera->addComponent<SmoothFollow>();
        vehicle = &body("Player", {-10, 0, 0});
        vehicle->getComponent<Rigidbody>()->setUseGravity(false);
        car = &vehicle->addComponent<VehicleController>();
        car->setEnabled(false);
    }
    void drive(const Vec3& to) { moveTo(*vehicle, to); }

    GameObject* camera = nullptr;
    SmoothFollow* follow = nullptr;
    GameObject* vehicle = nullptr;
    VehicleController* car = nullptr;
};

class QuakeTest : public SetPieceTest {
  protected:
    // The viewpoint and the dust are inactive children of the zone, and the two rocks are separate
    // objects at the root. Neither sound plays on awake, so a playing rumble can only have been
    // started by the quake.
    QuakeTest() {
        GameObject& zone = volume("Quake", {0, 0, 0});
        auto& rumble = zone.addComponent<AudioSource>();
        rumble.playOnAwake = false;
        rumble.clip = "QuakeRumble";
        quake = &zone.addComponent<LevelScienceEarthQuake>();
        GameObject& viewpoint = rt.createObject("Viewpoint", &zone.transform());
        viewpoint.transform().setPositionAndRotation({0, 30, -40}, math::fromEuler({30, 0, 0}));
        viewpoint.setActive(false);
        rt.createObject("Dust", &zone.transform()).setActive(false);
        GameObject& erase = rt.createObject("EraseRock");
        erase.transform().setPosition({40, 0, 40});
        rockMesh(erase.addComponent<MeshCollider>());
        rock = &rt.createObject("ShakeRock");
        rock->transform().setPosition({20, 10, 20});
        rockMesh(rock->addComponent<MeshCollider>());
        // Kinematic at first, so the rock hangs at height 10 until the quake lets it go.
        rock->addComponent<Rigidbody>().setKinematic(true);
        auto& crack = rock->addComponent<AudioSource>();
        crack.playOnAwake = false;
        crack.clip = "RockCrack";
    }
    LevelScienceEarthQuake* quake = nullptr;
    GameObject* rock = nullptr;
};

// Counted from the entry, the checks fall at 3.9, 4.1, 6.3, 8.2, 11.8 and 12.3 s. The shake starts
// between the first two, the EraseRock collider is off by the third, the rock is released by the
// fourth and the win comes between the last two.
TEST_F(QuakeTest, TheQuakePinsTheVehicleShakesDropsTheRockAndFinishesOnceAfterTwelveSeconds) {
    drive({0, 0, 0});
    const Rigidbody& pinned = *vehicle->getComponent<Rigidbody>();
    EXPECT_EQ(pinned.constraints(), 10);
    EXPECT_FALSE(car->touchControl);
    EXPECT_EQ(car->baseDrag, 0);
    EXPECT_FALSE(follow->enabled());
    EXPECT_EQ(camera->getComponent<Camera>()->farClipPlane, 250);
    playSeconds(3.9f);
    EXPECT_FALSE(quake->StartShake);
    playSeconds(0.2f);
    EXPECT_TRUE(quake->StartShake);
    EXPECT_EQ(info->keys, std::vector<std::string>{"ShakeT"});
    EXPECT_TRUE(quake->gameObject().getComponent<AudioSource>()->isPlaying());
    playSeconds(2.2f);
    EXPECT_FALSE(rt.require("EraseRock").getComponent<MeshCollider>()->enabled());
    EXPECT_TRUE(rock->getComponent<Rigidbody>()->isKinematic()) << "still jolting";
    playSeconds(1.9f);
    EXPECT_FALSE(rock->getComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(rock->getComponent<MeshCollider>()->convex());
    // Measured once the rock is released, so the drop checked below is its fall and not the
    // jolting before it.
    const float rockHeight = rock->transform().position().y;
    playSeconds(3.6f);
    EXPECT_LT(rock->transform().position().y, rockHeight - 1) << "it falls";
    EXPECT_FALSE(controller->GameFinished);
    playSeconds(0.5f);
    EXPECT_TRUE(controller->GameFinished);
    EXPECT_FALSE(quake->StartShake);
    EXPECT_FALSE(quake->gameObject().getComponent<AudioSource>()->isPlaying());
    // The camera has glided to the viewpoint, the shake having stopped.
    playSeconds(5);
    EXPECT_NEAR(glm::distance(camera->transform().position(), Vec3(0, 30, -40)), 0, 0.5f);

    // Once only: entering again after the finish starts nothing.
    controller->GameFinished = false;
    // The vehicle has to leave first, or going to the origin would be no new entry. The 13 s
    // outlast a whole quake, and the list of shown keys must still hold just the one from the
    // first run.
    drive({-10, 0, 0});
    drive({0, 0, 0});
    playSeconds(13);
    EXPECT_FALSE(controller->GameFinished);
    EXPECT_EQ(info->keys.size(), 1u);
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(QuakeTest, TheShakeSettlesAtATenthFromAboveAndBelow) {
    struct Case {
        float start, after, expected;
    };
    // From 0 it grows by a third a second: 0.1 within 0.3 s; from 0.7 it decays likewise.
    for (const Case c : {Case{0, 0.15f, 0.05f}, Case{0, 0.35f, 0.1f}, Case{0.7f, 0.9f, 0.4f},
                         Case{0.7f, 3, 0.1f}}) {
        SCOPED_TRACE(c.start);
        quake->Shaker = c.start;
        // The flag is raised by hand, with no vehicle in the zone, so the amplitude is tested
        // apart from the rest of the quake.
        quake->StartShake = true;
        playSeconds(c.after);
        EXPECT_NEAR(quake->Shaker, c.expected, 0.01f);
        quake->StartShake = false;
    }
}

TEST_F(QuakeTest, WithoutTheRockTheQuakeNeverFinishes) {
    // The rock is gone before the vehicle enters. The single error and the absent win after 14 s,
    // two more than a full quake takes, show that the sequence stops rather than skipping the
    // rock.
    rt.destroy(*rock);
    drive({0, 0, 0});
    playSeconds(14);
    EXPECT_FALSE(controller->GameFinished);
    EXPECT_EQ(log.errorCount(), 1);
}

class TrailerDropTest : public SetPieceTest {
  protected:
    // The parked trailer stands at the root and its replacement is an inactive child of the zone,
    // so the swap can be seen by looking both up by name. Hitched holds the pose the vehicle must
    // end in.
    TrailerDropTest() {
        dark = &darkPanel();
        trailer = &rt.createObject("ParkedTrailer");
        GameObject& zone = volume("Drop", {0, 0, 0});
        drop = &zone.addComponent<LevelScienceTrailerDrop>();
        drop->RealTrailer = *trailer;
        drop->Darker = dark;
        rt.createObject("TrailerToHaul", &zone.transform()).setActive(false);
        rt.createObject("Hitched", &zone.transform())
            .transform()
            .setPositionAndRotation({60, 2, 5}, math::fromEuler({0, 270, 0}));
    }
    Image* dark = nullptr;
    GameObject* trailer = nullptr;
    LevelScienceTrailerDrop* drop = nullptr;
};

// The checks fall at 2.9, 3.1 and 4.1 s after the entry. At 2.9 s the screen is nearly black and
// the old trailer is still there; by 3.1 s the trailers are swapped and the vehicle is moved, so
// the change happens behind the dark panel.
TEST_F(TrailerDropTest, TheCutDeliversTheTrailerAndGivesTheControlsBackAfterFourSeconds) {
    drive({0, 0, 0});
    EXPECT_TRUE(vehicle->getComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(car->touchControl);
    // The panel moves forward among its siblings for the cut and is back at index 0 when the cut
    // is over.
    EXPECT_EQ(dark->transform().siblingIndex(), 1);
    playSeconds(2.9f);
    EXPECT_GT(dark->color.w, 0.95f);
    EXPECT_TRUE(rt.find("ParkedTrailer"));
    playSeconds(0.2f);
    EXPECT_FALSE(rt.find("ParkedTrailer"));
    EXPECT_TRUE(rt.find("Drop/TrailerToHaul"));
    EXPECT_NEAR(glm::distance(vehicle->transform().position(), Vec3(60, 2, 5)), 0, 1e-3f);
    // Physics and controls come back at different times: the body is free again right after the
    // move, while touch control stays off for about another second.
    EXPECT_FALSE(vehicle->getComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(car->touchControl);
    playSeconds(1);
    EXPECT_TRUE(car->touchControl);
    EXPECT_EQ(dark->transform().siblingIndex(), 0);
    EXPECT_LT(dark->color.w, 0.2f);
    EXPECT_FALSE(controller->GameFinished);
    EXPECT_FALSE(controller->GameFailed);
    EXPECT_EQ(log.errorCount(), 0);
}

}  // namespace
}  // namespace offroad
