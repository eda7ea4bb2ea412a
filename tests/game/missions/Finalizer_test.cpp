#include "game/missions/Finalizer.h"

#include <gtest/gtest.h>

#include "engine/physics/HingeJoint.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Image.h"
#include "game/camera/SmoothFollow.h"
#include "support/LevelFixture.h"

namespace offroad {
namespace {

constexpr float kBreakingAngle = 25;

// The finale's stage: the dark panel among the HUD, the camera on its rig, the truck with its
// hook point, the finale volume with its tow line, the places for the truck and the camera,
// clutter to clear away and the last tree on its hinge, with its hook point 8 up.
class FinalizerTest : public test::LevelFixture {
  protected:
    FinalizerTest() {
        dark = &darkPanel(2);

        GameObject& rig = rt.createObject("Rig");
        camera = &rt.createObject("Main Camera", &rig.transform());
        camera->setTag("MainCamera");
        follow = &camera->addComponent<SmoothFollow>();

        truck = &body("Player", {-20, 0, 0});
        truck->getComponent<Rigidbody>()->setUseGravity(false);
        rt.createObject("TruckHookPoint", &truck->transform())
            .transform()
            .setLocalPosition({0, 1, -3});

        GameObject& finale = volume("Finale", {0, 0, 0});
        line = &finale.addComponent<LineRenderer>();
        line->setPositionCount(2);
        finalizer = &finale.addComponent<Finalizer>();
        finalizer->KopmaAcisi = kBreakingAngle;

        rt.createObject("FinalPos")
            .transform()
            .setPositionAndRotation({50, 0, 10}, math::fromEuler({0, 180, 0}));
        rt.createObject("FinalPosC")
            .transform()
            .setPositionAndRotation({44, 6, 20}, math::fromEuler({15, 160, 0}));
        for (const char* name : {"Barrier", "Sign"})
            rt.createObject(name).setTag("CanDelete");

        tree = &rt.createObject("LastTree");
        tree->setTag("LastTarget");
        tree->transform().setPosition({50, 0, 20});
        tree->addComponent<Rigidbody>().setKinematic(true);  // the tests tilt it by hand
        tree->addComponent<BoxCollider>().setSize({1, 12, 1});
        tree->addComponent<HingeJoint>();
        rt.createObject("AgacHookP", &tree->transform()).transform().setLocalPosition({0, 8, 0});
    }
    void enterFinale() {
        rt.runFrames(1, kFrame);
        moveTo(*truck, {0, 0, 0}, 1);
    }
    int hinges() const { return static_cast<int>(tree->getComponents<HingeJoint>().size()); }
    void tilt(float degrees) {
        tree->transform().setLocalEulerAngles({degrees, 0, 0});
        rt.runFrames(1, kFrame);
    }

    Image* dark = nullptr;
    GameObject* camera = nullptr;
    SmoothFollow* follow = nullptr;
    GameObject* truck = nullptr;
    LineRenderer* line = nullptr;
    Finalizer* finalizer = nullptr;
    GameObject* tree = nullptr;
};

TEST_F(FinalizerTest, TheFinaleFadesClearsPlacesAndTiesTheTree) {
    enterFinale();
    EXPECT_EQ(dark->transform().siblingIndex(), 2);  // in front of the HUD
    EXPECT_FALSE(follow->enabled());
    EXPECT_EQ(camera->transform().parent(), nullptr);
    EXPECT_TRUE(rt.findAllWithTag("CanDelete").empty());
    playSeconds(1.1f);
    EXPECT_NEAR(dark->color.w, 1, 1e-4f);  // a full fade-out takes a second
    playSeconds(2);

    EXPECT_NEAR(glm::distance(truck->transform().position(), Vec3(50, 0, 10)), 0, 1e-3f);
    EXPECT_NEAR(glm::distance(camera->transform().position(), Vec3(44, 6, 20)), 0, 1e-3f);
    EXPECT_EQ(hinges(), 1) << "the tow hinge comes a second later";
    rt.runFrames(1, kFrame);
    EXPECT_NEAR(glm::distance(line->getPosition(0), Vec3(50, 1, 13)), 0, 1e-3f);
    EXPECT_NEAR(glm::distance(line->getPosition(1), Vec3(50, 8, 20)), 0, 1e-3f);
    playSeconds(0.4f);
    EXPECT_NEAR(dark->color.w, 0, 1e-4f);  // fading in takes a third of a second

    playSeconds(0.7f);
    EXPECT_EQ(hinges(), 2);
    auto tow = tree->getComponents<HingeJoint>().back();
    EXPECT_EQ(tow->connectedBody.get(), truck->getComponent<Rigidbody>());
    EXPECT_EQ(tow->anchor, Vec3(0, 8, 0));
    EXPECT_EQ(dark->transform().siblingIndex(), 0);
    EXPECT_EQ(info->keys, std::vector<std::string>{"tutoFinal"});
    EXPECT_FALSE(controller->GameFinished);
    EXPECT_EQ(log.errorCount(), 0);
}

struct TiltCase {
    float tilt;
    bool breaks;
};

void PrintTo(const TiltCase& c, std::ostream* out) {
    *out << "tilt " << c.tilt;
}

class FinalizerTiltTest : public FinalizerTest, public ::testing::WithParamInterface<TiltCase> {};

// The tilt counts either way: a lean of a degree backwards is -1, not the 359 the engine
// reports, and must not break the tree.
TEST_P(FinalizerTiltTest, TheTreeBreaksOnlyPastTheAngleEitherWay) {
    const TiltCase c = GetParam();
    enterFinale();
    playSeconds(4.2f);
    ASSERT_EQ(hinges(), 2);
    tilt(c.tilt);
    playSeconds(0.1f);
    EXPECT_EQ(hinges(), c.breaks ? 1 : 2) << "the base goes first";
    playSeconds(0.3f);
    EXPECT_EQ(hinges(), c.breaks ? 0 : 2) << "then the tow line";
    playSeconds(1.8f);
    EXPECT_FALSE(controller->GameFinished);
    playSeconds(0.3f);
    EXPECT_EQ(finished(), c.breaks);
}

INSTANTIATE_TEST_SUITE_P(Tilts, FinalizerTiltTest,
                         ::testing::Values(TiltCase{kBreakingAngle - 1, false},
                                           TiltCase{kBreakingAngle + 1, true},
                                           TiltCase{-(kBreakingAngle + 1), true},
                                           TiltCase{-1, false}));

TEST_F(FinalizerTest, ATreeSwayingAcrossTheAngleBreaksOnce) {
    enterFinale();
    playSeconds(4.2f);
    tree->addComponent<HingeJoint>();  // a second breaking would take this one too
    for (float degrees : {30.0f, 0.0f, 31.0f, 0.0f, 40.0f})
        tilt(degrees);
    playSeconds(3);
    EXPECT_EQ(hinges(), 1);
    EXPECT_TRUE(finished());
}

TEST_F(FinalizerTest, BreakingByHandHappensOnceToo) {
    enterFinale();
    playSeconds(4.2f);
    finalizer->Kopar();
    finalizer->Kopar();
    tilt(40);
    playSeconds(3);
    EXPECT_EQ(hinges(), 0);
    EXPECT_TRUE(finished());
}

class FinalizerMissingPartTest : public FinalizerTest,
                                 public ::testing::WithParamInterface<const char*> {
  protected:
    void remove(const std::string& part) {
        if (part == "LastTarget") {
            tree->setTag("Untagged");
        } else {
            rt.destroy(*rt.find(part));
        }
    }
};

// Each missing part of the stage stops the finale at its step with one engine error; the
// level is then neither won nor lost by it.
TEST_P(FinalizerMissingPartTest, StopsTheFinaleWithOneError) {
    remove(GetParam());
    enterFinale();
    playSeconds(8);
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_FALSE(controller->GameFinished);
    EXPECT_FALSE(controller->GameFailed);
}

INSTANTIATE_TEST_SUITE_P(Parts, FinalizerMissingPartTest,
                         ::testing::Values("MenuDarkPanel", "TruckHookPoint", "AgacHookP",
                                           "LastTarget", "FinalPos", "FinalPosC"));

}  // namespace
}  // namespace offroad
