/*
 * Places cubes around a main camera, runs frames and checks which objects receive
 * onWillRenderObject and which renderers report isVisible(). cubeAt gives each cube a Recorder,
 * which logs its calls by object name into the CallLog that the fixture hangs on a static pointer,
 * and drawCalls counts them there. The counts add up over the frames of a test unless it clears
 * the log, so 2 after an earlier 1 means one more call. Two tests look at what the pass builds on:
 * the world bounds of a renderer and the choice of main camera.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Runtime.h"
#include "support/Recorder.h"

namespace offroad {
namespace {

using test::CallLog;
using test::Recorder;

constexpr float kFrame = 1.0f / 60;

// A camera at the origin looking down +Z with a far clip of 100, and unit cubes to place.
class VisibilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before any Recorder is made, so calls from the first one on are logged.
        Recorder::log = &calls;
        GameObject& eye = rt.createObject("Eye");
        eye.setTag("MainCamera");
        camera = &eye.addComponent<Camera>();
        camera->farClipPlane = 100.0f;
    }
    // The pointer is static and outlives the test, so it must not go on pointing at this fixture's
    // calls.
    void TearDown() override { Recorder::log = nullptr; }

    MeshRenderer& cubeAt(const std::string& name, const Vec3& position) {
        GameObject& o = rt.createObject(name);
        o.transform().setPosition(position);
        // Each cube gets its own copy of the mesh, so a test that edits the vertices changes
        // neither the shared primitive nor another cube.
        o.addComponent<MeshFilter>().setSharedMesh(
            std::make_shared<Mesh>(*Mesh::primitive("Cube")));
        o.addComponent<Recorder>();
        return o.addComponent<MeshRenderer>();
    }
    // Counts by object name, so the cubes of a test need different names.
    int drawCalls(const std::string& name) { return calls.count(name + ".onWillRenderObject"); }

    CallLog calls;
    Runtime rt;
    Camera* camera = nullptr;
};

TEST_F(VisibilityTest, OnlyWhatTheMainCameraSeesIsTold) {
    // Cubes reach 0.5 each way. At z = 100.4 the near face is at 99.9, inside the far clip of 100;
    // at 101 it is at 100.5, outside. Sideways, the cube at 10.6 begins at 10.1, inside the 10.26
    // edge, while the one at 11.6 begins at 11.1, beyond even the 10.78 the view reaches at the
    // cube's far face.
    const struct {
        const char* name;
        Vec3 position;
        bool seen;
    } cases[] = {
        {"Ahead", {0, 0, 10}, true},
        {"Behind", {0, 0, -10}, false},
        {"PastFarClip", {0, 0, 101}, false},
        {"StraddlingFarClip", {0, 0, 100.4f}, true},
        {"AroundTheEye", {0, 0, 0}, true},
        {"FarLeft", {-50, 0, 10}, false},
        // A 60° tall view on a 16:9 screen is ±10.26 wide at 10 ahead.
        {"EdgeOfView", {10.6f, 0, 10}, true},
        {"JustOutside", {11.6f, 0, 10}, false},
        {"Above", {0, 20, 10}, false},
    };
    // All cubes stand in one scene, and the one around the eye does not stop the one ahead from
    // being told: the pass goes by the view, not by what covers what.
    for (const auto& c : cases)
        cubeAt(c.name, c.position);
    rt.frame(kFrame);
    for (const auto& c : cases) {
        EXPECT_EQ(drawCalls(c.name), c.seen ? 1 : 0) << c.name;
        EXPECT_EQ(rt.require(c.name).requireComponent<MeshRenderer>().isVisible(), c.seen)
            << c.name;
    }
}

TEST_F(VisibilityTest, HiddenRenderersAndObjectsAreNeverTold) {
    // All three cubes stand where the camera would see them, so only the switch that is off can
    // make the difference.
    MeshRenderer& off = cubeAt("Off", {0, 0, 10});
    off.setEnabled(false);
    cubeAt("Inactive", {0, 0, 10}).gameObject().setActive(false);
    MeshRenderer& quiet = cubeAt("QuietRecorder", {0, 0, 10});
    quiet.getComponent<Recorder>()->setEnabled(false);
    rt.frame(kFrame);
    EXPECT_EQ(drawCalls("Off"), 0);
    EXPECT_FALSE(off.isVisible());
    EXPECT_EQ(drawCalls("Inactive"), 0);
    EXPECT_EQ(drawCalls("QuietRecorder"), 0) << "disabled behaviours are not told";
    EXPECT_TRUE(quiet.isVisible());
}

// A renderer's world box, once read, follows a parent that moves and a mesh that is edited.
TEST_F(VisibilityTest, BoundsFollowTheParentAndTheMesh) {
    MeshRenderer& cube = cubeAt("Cube", {0, 0, 0});
    Transform& parent = rt.createObject("Parent").transform();
    cube.transform().setParent(&parent, false);
    cube.transform().setLocalPosition({0, 0, 10});
    // Reading the bounds between the changes matters: it gives the renderer a box to keep, which
    // the next read must not return unchanged.
    EXPECT_EQ(cube.bounds().center, Vec3(0, 0, 10));
    parent.setPosition({3, 0, 0});
    EXPECT_EQ(cube.bounds().center, Vec3(3, 0, 10));
    Mesh& mesh = *cube.getComponent<MeshFilter>()->mesh();
    for (Vec3& v : mesh.vertices)
        v *= 2.0f;
    // Has to follow the edit, as the mesh does not watch its vertices. Extents are half sizes, so
    // the doubled cube has 0.5 * 2 = 1.
    mesh.recalculateBounds();
    EXPECT_EQ(cube.bounds().extents, Vec3(1.0f));
}

// Objects are told in the order their renderers woke, however often they were switched off
// and on since; a renderer switched off reads as seen until the next pass.
TEST_F(VisibilityTest, TheOrderOfWakingHoldsThroughSwitchingOffAndOn) {
    MeshRenderer& first = cubeAt("First", {0, 0, 10});
    MeshRenderer& second = cubeAt("Second", {1, 0, 10});
    cubeAt("Third", {-1, 0, 10});
    rt.frame(kFrame);
    first.setEnabled(false);
    second.gameObject().setActive(false);
    EXPECT_TRUE(first.isVisible()) << "the last pass saw it";
    rt.frame(kFrame);
    EXPECT_FALSE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
    // Switched back on in the reverse order, so a pass that went by the order of enabling would
    // tell Second before First.
    second.gameObject().setActive(true);
    first.setEnabled(true);
    // Drops the calls of the earlier frames, so the list below holds one pass only.
    calls.calls.clear();
    rt.frame(kFrame);
    std::vector<std::string> told;
    for (const std::string& call : calls.calls) {
        // The log may hold other calls of the Recorder too; only the draw calls have an order to
        // check here.
        if (call.ends_with(".onWillRenderObject")) told.push_back(call);
    }
    EXPECT_EQ(told,
              (std::vector<std::string>{"First.onWillRenderObject", "Second.onWillRenderObject",
                                        "Third.onWillRenderObject"}));
    EXPECT_TRUE(first.isVisible());
}

// A renderer destroyed this frame is gone from the pass at once, and its object is not told.
TEST_F(VisibilityTest, ADestroyedRendererIsNotLookedAt) {
    MeshRenderer& gone = cubeAt("Gone", {0, 0, 10});
    MeshRenderer& objectGone = cubeAt("ObjectGone", {0, 0, 10});
    cubeAt("Stays", {0, 0, 10});
    rt.frame(kFrame);
    // Only the renderer goes; the object and its Recorder live on and could still be told, so a
    // count that stays at 1 shows the pass has dropped it.
    rt.destroy(gone);
    rt.destroy(objectGone.gameObject());
    rt.frame(kFrame);
    EXPECT_EQ(drawCalls("Gone"), 1);
    EXPECT_EQ(drawCalls("ObjectGone"), 1);
    EXPECT_EQ(drawCalls("Stays"), 2);
    rt.frame(kFrame);
    EXPECT_EQ(drawCalls("Gone"), 1);
    EXPECT_EQ(drawCalls("Stays"), 3);
}

TEST_F(VisibilityTest, NoMainCameraNoCalls) {
    cubeAt("Ahead", {0, 0, 10});
    camera->setEnabled(false);
    rt.frame(kFrame);
    EXPECT_EQ(drawCalls("Ahead"), 0);

    GameObject& other = rt.createObject("Other");
    other.addComponent<Camera>();  // untagged: not the main camera
    rt.frame(kFrame);
    EXPECT_EQ(drawCalls("Ahead"), 0);

    camera->setEnabled(true);
    rt.frame(kFrame);
    // One call, not three: the frames without a main camera are not made up for later.
    EXPECT_EQ(drawCalls("Ahead"), 1);
}

TEST_F(VisibilityTest, OneCallPerObjectEachFrameAndFollowsTheFarClip) {
    MeshRenderer& r = cubeAt("Twice", {0, 0, 80});
    r.gameObject().addComponent<LineRenderer>().positions = {{0, 0, 80}, {0, 1, 80}};
    rt.runFrames(2, kFrame);
    EXPECT_EQ(drawCalls("Twice"), 2) << "two renderers, one call a frame";

    // The cube spans z = 79.5 to 80.5, so it is now wholly past the far clip, and the count must
    // stay at 2.
    camera->farClipPlane = 50.0f;
    rt.frame(kFrame);
    EXPECT_EQ(drawCalls("Twice"), 2);
}

TEST_F(VisibilityTest, CameraTurnAndObjectScaleCount) {
    MeshRenderer& wide = cubeAt("Wide", {0, 0, -10});
    rt.frame(kFrame);
    EXPECT_EQ(drawCalls("Wide"), 0);
    // Half a turn about y makes the camera look down -Z, where the cube is.
    camera->transform().setEulerAngles({0, 180, 0});
    rt.frame(kFrame);
    EXPECT_EQ(drawCalls("Wide"), 1);

    // Scaled far enough, a cube beside the view reaches into it.
    wide.transform().setPosition({40, 0, -10});
    // The cube now begins at x = 39.5, far outside the 10.26 the view reaches at this depth, so no
    // call is added.
    rt.frame(kFrame);
    EXPECT_EQ(drawCalls("Wide"), 1);
    // 70 times as wide, the cube reaches 35 to each side of x = 40, so it begins at 5, inside the
    // view, although its centre is still outside.
    wide.transform().setLocalScale({70, 1, 1});
    rt.frame(kFrame);
    EXPECT_EQ(drawCalls("Wide"), 2);
}

TEST_F(VisibilityTest, MainCameraIsTheFirstEnabledTaggedCamera) {
    GameObject& second = rt.createObject("Second");
    second.setTag("MainCamera");
    Camera& secondCamera = second.addComponent<Camera>();
    EXPECT_EQ(Camera::main(rt), camera);
    camera->setEnabled(false);
    EXPECT_EQ(Camera::main(rt), &secondCamera);
    // Switching off the object counts like switching off the camera. With no candidate left the
    // result is null, which callers have to expect.
    second.setActive(false);
    EXPECT_EQ(Camera::main(rt), nullptr);
}

}  // namespace
}  // namespace offroad
