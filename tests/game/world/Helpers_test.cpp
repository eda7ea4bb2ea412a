/*
 * Tests small scenery helpers one at a time: timed removal, guide arrows, scrolling and
 * vertex-coloured surfaces, a random sound and water quality tiers. Timing is checked by running a
 * counted number of 0.02 s frames to just before and just after the expected moment. Most cases
 * build their own Runtime, while the arrow tests share a fixture with a camera, a director and a
 * path. Where an object is expected to vanish, a Ref is held, since it turns false while a raw
 * pointer would dangle.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WaterSurface.h"
#include "engine/scene/Runtime.h"
#include "game/world/ArrowChild.h"
#include "game/world/ArrowScript.h"
#include "game/world/Destroyer.h"
#include "game/world/DirectorScript.h"
#include "game/world/RandomSounder.h"
#include "game/world/SWAMP_UVScroller.h"
#include "game/world/WaterQuality.h"
#include "game/world/destroyAfter.h"
#include "game/world/tColorVer.h"

namespace offroad {
namespace {

constexpr float kFrame = 0.02f;

// Gives the object what it needs to be drawn. The primitive mesh is copied and the material is
// new, so a test that changes either leaves other objects alone.
MeshRenderer& drawn(GameObject& object, const char* shape = "Cube") {
    object.addComponent<MeshFilter>().setSharedMesh(
        std::make_shared<Mesh>(*Mesh::primitive(shape)));
    auto& renderer = object.addComponent<MeshRenderer>();
    renderer.setSharedMaterial(std::make_shared<Material>("Paint"));
    return renderer;
}

TEST(DestroyAfterTest, GoesAtItsTimeAndTakesTheThirdChildsCapsuleAfterFiveSeconds) {
    struct Case {
        int children;
        bool capsuleGoes;
    };
    // One and two children are the cases where the capsule must survive: only an object with a
    // third child loses one, and it is that child's.
    for (const Case c : {Case{1, false}, Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.children);
        Runtime rt;
        GameObject& felled = rt.createObject("tree15");
        CapsuleCollider* capsule = nullptr;
        // After the loop the pointer holds the last child's capsule, which with three children is
        // the third child's.
        for (int i = 0; i < c.children; ++i)
            capsule = &rt.createObject("Part", &felled.transform()).addComponent<CapsuleCollider>();
        auto& timer = felled.addComponent<destroyAfter>();
        timer.destroyTime = 6;
        Ref<GameObject> kept(&felled);
        Ref<CapsuleCollider> last(capsule);
        rt.runFrames(245, kFrame);  // 4.9 s
        EXPECT_TRUE(last);
        // 255 frames make 5.1 s, just past the five-second mark, while the object itself still has
        // 0.9 s to live.
        rt.runFrames(10, kFrame);
        EXPECT_EQ(static_cast<bool>(last), !c.capsuleGoes);
        rt.runFrames(40, kFrame);  // 5.9 s
        EXPECT_TRUE(kept);
        // 301 frames are 6.02 s, one frame past destroyTime.
        rt.runFrames(6, kFrame);
        EXPECT_FALSE(kept);
    }
}

TEST(DestroyerTest, RemovesItsObjectAfterItsTime) {
    Runtime rt;
    GameObject& spark = rt.createObject("Spark");
    // The object stays inactive until myTime is set, so the component wakes with the value 1 and
    // not its default.
    spark.setActive(false);
    spark.addComponent<Destroyer>().myTime = 1;
    spark.setActive(true);
    Ref<GameObject> kept(&spark);
    // 48 frames are 0.96 s and the next four bring it to 1.04 s, on either side of the one-second
    // limit.
    rt.runFrames(48, kFrame);
    EXPECT_TRUE(kept);
    rt.runFrames(4, kFrame);
    EXPECT_FALSE(kept);
}

// A camera at the origin looking along +z, a director 10 m ahead with its marker and a straight
// path, and a parked arrow template under it.
class GuideArrowsTest : public ::testing::Test {
  protected:
    GuideArrowsTest() {
        GameObject& eye = rt.createObject("Main Camera");
        eye.setTag("MainCamera");
        eye.addComponent<Camera>().farClipPlane = 100;
        director = &rt.createObject("Director");
        director->transform().setPosition({0, 0, 10});
        GameObject& marker = rt.createObject("Marker", &director->transform());
        markerRenderer = &drawn(marker, "Quad");
        marker.addComponent<ArrowChild>();
        GameObject& arrow = rt.createObject("Arrow", &director->transform());
        // The template stays inactive and parented to the director; the arrows made from it have
        // no parent, which is how the tests tell them apart.
        arrow.setActive(false);
        arrow.addComponent<ArrowScript>();
        drawn(rt.createObject("Head", &arrow.transform()));
        drawn(rt.createObject("Shaft", &arrow.transform()));
        script = &director->addComponent<DirectorScript>();
        script->Arrow = Ref<GameObject>(&arrow);
        // Speed is a share of the whole path per second, so 0.5 gives an arrow a life of two
        // seconds, whatever the path's length.
        script->Speed = 0.5f;
        script->Scale = 2;
        script->Waiter = 1;
        script->myColor = {1, 1, 0, 1};
        for (float z : {10.0f, 20.0f, 30.0f}) {
            GameObject& p = rt.createObject("P", &director->transform());
            p.transform().setPosition({0, 0, z});
            script->Path.emplace_back(&p.transform());
        }
    }
    // Counts arrows in flight. The template carries an ArrowScript too, but its parent is the
    // director, so it adds nothing.
    int arrows() const {
        int n = 0;
        for (ArrowScript* a : rt.findObjectsOfType<ArrowScript>())
            n += a->gameObject().parentObject() == nullptr;
        return n;
    }

    Runtime rt;
    GameObject* director = nullptr;
    MeshRenderer* markerRenderer = nullptr;
    DirectorScript* script = nullptr;
};

TEST_F(GuideArrowsTest, ArrowsComeOnlyWhileTheMarkerIsInView) {
    markerRenderer->setEnabled(false);
    // Four seconds is several times the one-second interval, so a hidden marker would have let
    // arrows through by now if it did not hold them back.
    rt.runFrames(200, kFrame);
    EXPECT_EQ(arrows(), 0);
    markerRenderer->setEnabled(true);
    rt.runFrames(2, kFrame);
    EXPECT_EQ(arrows(), 1);
    rt.runFrames(55, kFrame);  // one a second
    EXPECT_EQ(arrows(), 2);
    director->transform().setPosition({0, 0, -10});  // behind the camera
    // 107 frames, or 2.14 s, have passed since the marker was shown, so the first arrow is gone.
    // The second is only about 1.1 s old and flies on: moving out of view stops new arrows but
    // does not remove those already launched.
    rt.runFrames(50, kFrame);
    EXPECT_EQ(arrows(), 1);  // the first ran its two seconds out; no new one came
    rt.runFrames(60, kFrame);
    EXPECT_EQ(arrows(), 0);
}

TEST_F(GuideArrowsTest, AnArrowPeaksHalfwayAndIsGoneWhenItReachesTheEnd) {
    // Trigger() launches an arrow at once, without a frame having run, so the search below can
    // find it straight away.
    script->Trigger();
    ArrowScript* arrow = nullptr;
    for (ArrowScript* a : rt.findObjectsOfType<ArrowScript>()) {
        if (!a->gameObject().parentObject()) arrow = a;
    }
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->gameObject().childObject(0).getComponent<MeshRenderer>()->material()->color(),
              Color(1, 1, 0, 1));
    Ref<GameObject> kept(&arrow->gameObject());
    // Hiding the marker keeps the director from launching further arrows during the flight.
    markerRenderer->setEnabled(false);
    rt.runFrames(50, kFrame);  // 1 s: halfway at 0.5 of the path a second
    EXPECT_NEAR(arrow->transform().localScale().x, 2, 0.05f);
    EXPECT_NEAR(arrow->transform().position().z, 20, 0.3f);
    EXPECT_NEAR(arrow->transform().eulerAngles().y, 0, 0.5f);  // heading along +z
    // 99 frames are 1.98 s, just short of the end of the two-second path; two more frames pass it.
    rt.runFrames(49, kFrame);
    EXPECT_TRUE(kept);
    rt.runFrames(2, kFrame);
    EXPECT_FALSE(kept);
}

TEST(UVScrollerTest, ScrollsBothTexturesOfItsMaterialSlot) {
    Runtime rt;
    GameObject& swamp = rt.createObject("Swamp");
    MeshRenderer& renderer = drawn(swamp, "Plane");
    renderer.setSharedMaterials(
        {std::make_shared<Material>("Ground"), std::make_shared<Material>("Water")});
    auto& scroller = swamp.addComponent<SWAMP_UVScroller>();
    scroller.targetMaterialSlot = 1;
    scroller.speedX = 0.1f;
    // 100 frames are 2 s, and 0.1 a second gives an x offset of 0.2. The y speed is left at its
    // default, which brings y to 1.0 in the same time.
    rt.runFrames(100, kFrame);
    EXPECT_NEAR(renderer.material(1)->textureOffset("_MainTex").x, 0.2f, 1e-4);
    EXPECT_NEAR(renderer.material(1)->textureOffset("_MainTex").y, 1.0f, 1e-4);
    EXPECT_EQ(renderer.material(1)->textureOffset("_BumpMap"),
              renderer.material(1)->textureOffset("_MainTex"));
    // Slot 0 must stay where it was: only the target slot scrolls.
    EXPECT_EQ(renderer.sharedMaterials()[0]->textureOffset("_MainTex"), Vec2(0.0f));
}

TEST(tColorVerTest, AQuadGetsATwoColourGradient) {
    Runtime rt;
    GameObject& quad = rt.createObject("Sign");
    // The quad wakes only once its mesh is in place, because the colours are written to that mesh,
    // one per vertex.
    quad.setActive(false);
    quad.addComponent<MeshFilter>().setSharedMesh(std::make_shared<Mesh>(*Mesh::primitive("Quad")));
    quad.addComponent<tColorVer>();
    quad.setActive(true);
    const Mesh& mesh = *quad.getComponent<MeshFilter>()->mesh();
    ASSERT_EQ(mesh.colors.size(), mesh.vertices.size());
    ASSERT_GE(mesh.colors.size(), 4u);
    // Vertices 0 and 2 take one colour and 1 and 3 the other, so the check depends on the vertex
    // order of the Quad primitive.
    EXPECT_EQ(mesh.colors[0], Color(1, 0, 0, 1));
    EXPECT_EQ(mesh.colors[2], Color(1, 0, 0, 1));
    EXPECT_EQ(mesh.colors[1], Color(0, 0, 1, 1));
    EXPECT_EQ(mesh.colors[3], Color(0, 0, 1, 1));
}

TEST(RandomSounderTest, PlaysOneOfItsClipsOnceAsItWakes) {
    Runtime rt;
    GameObject& birds = rt.createObject("Birds");
    birds.setActive(false);
    birds.addComponent<AudioSource>().playOnAwake = false;
    birds.addComponent<RandomSounder>().myClips = {"A", "B"};
    birds.setActive(true);
    rt.runFrames(10, kFrame);
    const AudioService& audio = rt.service<AudioService>();
    // The choice is random, so only the sum of both counts is certain.
    EXPECT_EQ(audio.playCount("A") + audio.playCount("B"), 1);
}

TEST(WaterQualityTest, TheSurfaceFollowsTheTier) {
    struct Case {
        int tier;
        bool onCamera;
        WaterMode mode;
        int reflect, refract;
    };
    // Only tier 3 refracts layers, and only there does sitting under the camera change the mode.
    // Tier 7 is unknown and ends up like tier 0, with a message in the log.
    const int all = WaterSurface::kAllLayers;
    const Case cases[] = {
        {3, false, WaterMode::Reflective, 0, all}, {3, true, WaterMode::Refractive, 0, all},
        {2, true, WaterMode::Reflective, 0, 0},    {1, false, WaterMode::Reflective, 0, 0},
        {0, false, WaterMode::Simple, 0, 0},       {7, false, WaterMode::Simple, 0, 0},
    };
    Runtime rt;
    CaptureSink sink;
    rt.log().addSink(&sink);
    GameObject& camera = rt.createObject("Main Camera");
    camera.setTag("MainCamera");
    GameObject& water = rt.createObject("Water");
    auto& surface = water.addComponent<WaterSurface>();
    water.addComponent<WaterQuality>();
    rt.frame(kFrame);  // "Quality" missing reads 0 as the surface starts
    EXPECT_EQ(surface.waterMode, WaterMode::Simple);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tier);
        // The parent has to be set before the message is sent, since QualityCheck chooses the mode
        // from both the tier and the place in the hierarchy.
        water.transform().setParent(c.onCamera ? &camera.transform() : nullptr);
        rt.prefs().setInt("Quality", c.tier);
        rt.sendMessage(water, "QualityCheck");
        EXPECT_EQ(surface.waterMode, c.mode);
        EXPECT_EQ(surface.reflectLayers, c.reflect);
        EXPECT_EQ(surface.refractLayers, c.refract);
    }
    EXPECT_EQ(sink.count("unknown graphics tier 7"), 1);
}

}  // namespace
}  // namespace offroad
