// The main camera (Kamera) with its follow utility, the see-through fade of blocking scenery
// (MatChanger) and the HUD camera buttons (CamButton), over one small scene: a vehicle with its
// rig and cockpit anchor on a terrain, and the camera behind it.
#include "game/camera/Kamera.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/camera/CamButton.h"
#include "game/camera/CamObject.h"
#include "game/camera/MatChanger.h"
#include "game/camera/SmoothFollow.h"

namespace offroad {

// Hears the info messages the camera buttons send.
class HeardInfo : public Component {
    OFFROAD_COMPONENT(HeardInfo)
  public:
    std::vector<std::string> keys;
    void LangThis(const std::string& key) { keys.push_back(key); }
};
// Ties the message name to the method, so a LangThis message sent through the runtime lands in
// keys.
OFFROAD_REGISTER(HeardInfo, Component) {
    t.handler("LangThis", &HeardInfo::LangThis);
}

namespace {

// Fifty frames make one second; the frame counts below are worked out from this.
constexpr float kFrame = 0.02f;

// Builds the outside view that the tests start from: the camera at z -12 looks towards a vehicle
// at the origin. No frame has run when a test body begins, so a test can still change the scene
// before the components first update.
class KameraTest : public ::testing::Test {
  protected:
    KameraTest() {
        vehicle = &rt.createObject("Truck");
        vehicle->setTag("Player");
        vehicle->transform().setPosition({0, 1, 0});
        vehicle->addComponent<BoxCollider>().setSize({2, 1.5f, 4});
        GameObject& rigObject = rt.createObject("CamObject", &vehicle->transform());
        rigObject.setTag("CamObject");
        rigObject.transform().setLocalPosition({0, 2, -1});
        rig = &rigObject.addComponent<CamObject>();
        GameObject& anchor = rt.createObject("CamInObject", &vehicle->transform());
        anchor.transform().setLocalPosition({-0.4f, 1.2f, 0.3f});
        anchor.transform().setLocalEulerAngles({0, 20, 0});
        cockpitAnchor = &anchor.transform();

        GameObject& kills = rt.createObject("OutCamKills");
        // Nothing here hands the dashboard to the camera, yet the tests expect it to be off in the
        // outside view and on in the cockpit.
        dashboard = &rt.createObject("Dashboard", &kills.transform());

        GameObject& cameraObject = rt.createObject("Main Camera");
        cameraObject.setTag("MainCamera");
        cameraObject.transform().setPosition({0, 4, -12});
        follow = &cameraObject.addComponent<SmoothFollow>();
        // The camera follows the rig rather than the vehicle, so moving the rig moves the view.
        follow->target = &rigObject.transform();
        camera = &cameraObject.addComponent<Kamera>();
        // Given directly here; FindsTheVehicleTheLevelSwitchesOnLater clears it to make the camera
        // look for an anchor itself.
        camera->CamInnerPos = cockpitAnchor;
        camera->xrot = 8;

        GameObject& hud = rt.createObject("CamButton");
        button = &hud.addComponent<CamButton>();
        info = &rt.createObject("InfoText").addComponent<HeardInfo>();
    }
    // A static box between the camera and the vehicle, under a parent, with a visible sibling.
    GameObject& blockingWall(const char* tag = "Untagged") {
        GameObject& house = rt.createObject("House");
        house.addComponent<MeshRenderer>().setSharedMaterial(
            rt.service<MaterialLibrary>().get("Brick"));
        // Only the wall has a collider, and only the house and the roof have renderers. Their
        // fading therefore shows that a hit on the wall reaches its parent and the parent's other
        // children.
        GameObject& wall = rt.createObject("Wall", &house.transform());
        wall.setTag(tag);
        // Halfway along the view: a line from the eye's start at height 4 to the vehicle at height
        // 1 passes z -6 at height 2.5, the middle of the wall.
        wall.transform().setPosition({0, 2.5f, -6});
        wall.addComponent<BoxCollider>().setSize({6, 5, 0.5f});
        GameObject& roof = rt.createObject("Roof", &house.transform());
        roof.addComponent<MeshRenderer>().setSharedMaterial(
            rt.service<MaterialLibrary>().get("Tiles"));
        return house;
    }

    Runtime rt;
    GameObject* vehicle = nullptr;
    CamObject* rig = nullptr;
    Transform* cockpitAnchor = nullptr;
    GameObject* dashboard = nullptr;
    SmoothFollow* follow = nullptr;
    Kamera* camera = nullptr;
    CamButton* button = nullptr;
    HeardInfo* info = nullptr;
};

TEST_F(KameraTest, FollowsTheRigFromBehindAndAbove) {
    rt.runFrames(300, kFrame);
    const Vec3 target = rig->transform().position();
    const Vec3 eye = camera->transform().position();
    EXPECT_NEAR(eye.y, target.y + follow->height, 0.01f);
    // Measured in the ground plane only, as the height is held separately by the check above.
    EXPECT_NEAR(glm::distance(Vec2(eye.x, eye.z), Vec2(target.x, target.z)), follow->distance,
                0.01f);
    EXPECT_LT(eye.z, target.z);
    // A dot product above 0.999 means the view is within about 2.6 degrees of the rig.
    EXPECT_GT(glm::dot(camera->transform().forward(), glm::normalize(target - eye)), 0.999f);
    EXPECT_FALSE(dashboard->activeSelf());
}

TEST_F(KameraTest, TheCockpitViewSitsAtTheAnchorAndComesBackOut) {
    rt.sendMessage(button->gameObject(),
                   "Press");  // no ad manager in this level: the view still switches
    // The message only sets the flag; the parent, the dashboard and the follow component are
    // checked after the next frame, which carries out the switch.
    EXPECT_TRUE(camera->Inside);
    rt.frame(kFrame);
    Transform& eye = camera->transform();
    EXPECT_TRUE(dashboard->activeSelf());
    EXPECT_FALSE(follow->enabled());
    // As a child of the vehicle the camera is carried along with it, and follow has to be off or
    // it would pull the eye back outside.
    EXPECT_EQ(eye.parent(), &vehicle->transform());
    EXPECT_NEAR(glm::distance(eye.position(), cockpitAnchor->position()), 0, 1e-4);
    rt.frame(kFrame);
    // The pitch comes from xrot and the yaw from the anchor's own 20 degrees, both relative to the
    // vehicle.
    EXPECT_NEAR(eye.localEulerAngles().x, 8, 1e-3);
    EXPECT_NEAR(eye.localEulerAngles().y, 20, 1e-3);

    rt.sendMessage(camera->gameObject(), "InOut");
    rt.frame(kFrame);
    // Leaving must undo the parenting as well, or the vehicle would go on carrying the camera
    // while follow steers it.
    EXPECT_EQ(eye.parent(), nullptr);
    EXPECT_TRUE(follow->enabled());
    EXPECT_FALSE(dashboard->activeSelf());
}

TEST_F(KameraTest, BlockingSceneryFadesAndComesBackAfterTwentySeconds) {
    GameObject& house = blockingWall();
    GameObject* roof = rt.find("House/Roof");
    // Held from before the fade, to show that the house fades through a material of its own while
    // the library's shared one keeps its alpha.
    const MaterialPtr brick = rt.service<MaterialLibrary>().get("Brick");
    rt.frame(kFrame);
    ASSERT_NE(house.getComponent<MatChanger>(), nullptr);
    ASSERT_NE(roof->getComponent<MatChanger>(), nullptr);
    EXPECT_EQ(house.layer(), Layers::kIgnoreRaycast);
    rt.runFrames(100, kFrame);  // 2 s with the wall still hit: nothing more is added
    EXPECT_EQ(roof->getComponents<MatChanger>().size(), 1u);
    const MaterialPtr faded = house.getComponent<MeshRenderer>()->material();
    EXPECT_NEAR(faded->color().w, 0.375f, 1e-3);
    EXPECT_EQ(faded->shader(), "Transparent/Diffuse");
    EXPECT_EQ(brick->color().w, 1);  // other brick houses do not fade

    rt.runFrames(870, kFrame);  // 19.4 s: the vehicle drives out from behind the house
    // 1 + 100 + 870 frames make 19.42 s, and the 50 below bring it to 20.42 s, just past the end
    // of the fade. The wall has to be gone by then, or it could be hit again and start a new fade.
    rt.find("House/Wall")->setActive(false);
    rt.runFrames(50, kFrame);
    EXPECT_EQ(house.getComponent<MatChanger>(), nullptr);
    EXPECT_EQ(roof->getComponent<MatChanger>(), nullptr);
    EXPECT_EQ(house.layer(), 0);
    // The alpha returns to 1, but the shader used for the fade stays on the material.
    EXPECT_EQ(house.getComponent<MeshRenderer>()->sharedMaterial()->color().w, 1);
    EXPECT_EQ(house.getComponent<MeshRenderer>()->sharedMaterial()->shader(),
              "Transparent/Diffuse");
}

TEST_F(KameraTest, GroundWaterAndTheVehicleNeverFade) {
    for (const char* tag : {"Terrain", "Water", "Player"}) {
        SCOPED_TRACE(tag);
        GameObject& house = blockingWall(tag);
        rt.runFrames(5, kFrame);
        EXPECT_EQ(house.getComponent<MatChanger>(), nullptr);
        EXPECT_EQ(rt.find("House/Roof")->getComponent<MatChanger>(), nullptr);
        // The house goes, and a frame runs, before the next one is built; otherwise the old wall
        // could still block the view and the path House/Roof would fit two objects.
        rt.destroy(house);
        rt.frame(kFrame);
    }
    // A part of the vehicle itself: its root is the one tagged "Player".
    GameObject& mirror = rt.createObject("Mirror", &vehicle->transform());
    mirror.transform().setPosition({0, 2.5f, -6});
    // The mirror is untagged and has a body of its own, so only its root shows that it belongs to
    // the vehicle. It also has a renderer, so a fade would have something to act on.
    mirror.addComponent<Rigidbody>().setKinematic(true);
    mirror.addComponent<BoxCollider>().setSize({6, 5, 0.5f});
    mirror.addComponent<MeshRenderer>();
    rt.runFrames(5, kFrame);
    EXPECT_EQ(mirror.getComponent<MatChanger>(), nullptr);
}

TEST_F(KameraTest, FindsTheVehicleTheLevelSwitchesOnLater) {
    // Each mission has its vehicle; the level switches the one in play on as it starts.
    vehicle->setActive(false);
    GameObject& jeep = rt.createObject("Jeep");
    jeep.setTag("Player");
    jeep.transform().setPosition({30, 1, 0});
    GameObject& jeepRig = rt.createObject("CamObject", &jeep.transform());
    jeepRig.setTag("CamObject");
    jeepRig.transform().setLocalPosition({0, 2, 0});
    jeepRig.addComponent<CamObject>();
    GameObject& jeepAnchor = rt.createObject("CamInObject", &jeep.transform());
    jeepAnchor.setTag("CamInObject");
    jeepAnchor.transform().setLocalPosition({0.4f, 1.1f, 0.2f});
    // The target set by the fixture belongs to the truck, which is now inactive, so follow has to
    // find the active rig by this tag.
    follow->targetTag = "CamObject";
    // With no anchor given, the camera must find the jeep's by itself and not settle on the one in
    // the inactive truck.
    camera->CamInnerPos = nullptr;

    rt.runFrames(300, kFrame);
    EXPECT_EQ(follow->target.get(), &jeepRig.transform());
    // The jeep's rig has no sideways offset, so the camera should settle at the jeep's own x of
    // 30.
    EXPECT_NEAR(camera->transform().position().x, 30, 0.01f);
    // Setting the flag directly does the same as the button: the next frame moves the eye to the
    // anchor.
    camera->Inside = true;
    rt.frame(kFrame);
    EXPECT_NEAR(glm::distance(camera->transform().position(), jeepAnchor.transform().position()), 0,
                1e-4);
}

TEST_F(KameraTest, TheLockButtonTogglesTheLockAndSaysSo) {
    rt.sendMessage(button->gameObject(), "LockCam");
    EXPECT_TRUE(rig->camLock);
    rt.sendMessage(button->gameObject(), "LockCam");
    EXPECT_FALSE(rig->camLock);
    // Each press sends one key naming the state just entered. Comparing the whole list also
    // catches a message sent twice or in the wrong order.
    EXPECT_EQ(info->keys, (std::vector<std::string>{"CamLocked", "CamUnlocked"}));
}

}  // namespace
}  // namespace offroad
