// The content's vehicles, each loaded the way a level scene includes it: renamed, under the
// level's vehicle holder, and switched on by the level.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/vehicle/VehicleController.h"
#include "game/camera/CamObject.h"
#include "game/camera/InnerCamP.h"
#include "game/vehicle/RolloverCheck.h"
#include "game/vehicle/WheelGround.h"

namespace offroad {
namespace {

constexpr float kFrame = 0.02f;

// The settings a prefab file must yield once loaded; winch says whether the vehicle has a
// TruckHookMsg child.
struct Prefab {
    const char* file;
    float heatLimit, baseDrag, maxSpeed;
    bool winch;
};

// Keep this in step with the prefab files: a changed setting there must be changed here too, and a
// new vehicle is tested only once it has a row.
const Prefab kPrefabs[] = {
    {"Truck", 120, 0.08f, 73, true},
    {"Jeep", 90, 0.05f, 88, true},
    {"ATV", 60, 0.03f, 73, false},
    {"Military", 150, 0.1f, 68, true},
};

// Returns a reference to an object owned by rt, so it is valid only while that Runtime lives and
// keeps its scene.
GameObject& loadVehicle(Runtime& rt, const char* file) {
    // Named before the prefab loads, so that the layer name is already known when the vehicle's
    // objects are made.
    rt.layers().setName(8, "Vehicle");
    GameObject& floor = rt.createObject("Floor");
    // The box is 1 thick and centred at -0.5, which puts its top at height 0, one unit below the
    // vehicle's position.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().setSize({200, 1, 200});
    // Doubled braces are fmt's escape for literal ones in the JSON; the single {} takes the
    // prefab's file name.
    const std::string scene =
        fmt::format(R"({{ "name": "test", "objects": [ {{ "name": "Vehicles", "children": [
        {{ "include": "prefabs/vehicles/{}.json", "name": "Vehicle3", "position": [0, 1, 0], "active": false }} ] }} ] }})",
                    file);
    SceneLoader(rt, OFFROAD_CONTENT_DIR).loadText(scene, "Level.json");
    // Looked up by its new name under the holder, so a failed rename or a wrong parent breaks the
    // test here.
    GameObject& vehicle = rt.find("Vehicles")->transform().find("Vehicle3")->gameObject();
    vehicle.setActive(true);
    return vehicle;
}

TEST(VehiclePrefabs, EachIsCompleteAndHasItsOwnSettings) {
    for (const Prefab& p : kPrefabs) {
        SCOPED_TRACE(p.file);
        // A new Runtime for each prefab, so nothing from the previous vehicle, such as objects
        // with the same names, is found by mistake.
        Runtime rt;
        GameObject& v = loadVehicle(rt, p.file);
        const auto& car = v.requireComponent<VehicleController>();
        EXPECT_EQ(car.heatLimit, p.heatLimit);
        EXPECT_FLOAT_EQ(car.baseDrag, p.baseDrag);
        EXPECT_EQ(car.maxSpeed, p.maxSpeed);
        EXPECT_TRUE(v.compareTag("Player"));
        // These two assert rather than expect, because the loop below indexes four entries and
        // would read out of range on a shorter list.
        ASSERT_EQ(car.wheelColliders.size(), 4u);
        ASSERT_EQ(car.wheelModels.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NE(car.wheel(i), nullptr) << i;
            EXPECT_TRUE(car.wheelModels[i]) << i;
        }
        EXPECT_FALSE(car.wheelMaterials.empty());
        // at() throws on an empty list, so a prefab with no exhaust effect fails the test instead
        // of being read out of bounds.
        EXPECT_TRUE(car.exhaustEffects.at(0));
        EXPECT_TRUE(car.steeringWheelModel);
        EXPECT_TRUE(car.wetSpray);
        Transform* rig = v.transform().find("CamObject");
        ASSERT_NE(rig, nullptr);
        EXPECT_TRUE(rig->gameObject().compareTag("CamObject"));
        EXPECT_NE(rig->gameObject().getComponent<CamObject>(), nullptr);
        Transform* pivot = v.transform().find("CamInObject");
        ASSERT_NE(pivot, nullptr);
        EXPECT_TRUE(pivot->gameObject().compareTag("CamInObject"));
        EXPECT_NE(pivot->gameObject().getComponent<InnerCamP>(), nullptr);
        EXPECT_EQ(v.transform().find("TruckHookMsg") != nullptr, p.winch);
        EXPECT_NE(v.getComponent<WheelGround>(), nullptr);
        EXPECT_NE(v.getComponent<RolloverCheck>(), nullptr);
    }
}

TEST(VehiclePrefabs, EachSettlesOnItsWheelsAndDrivesOff) {
    for (const Prefab& p : kPrefabs) {
        SCOPED_TRACE(p.file);
        Runtime rt;
        GameObject& v = loadVehicle(rt, p.file);
        auto& car = v.requireComponent<VehicleController>();
        // Two seconds to drop and come to rest before the wheels, speed and roll are checked;
        // throttle comes afterwards.
        rt.runFrames(100, kFrame);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(car.wheel(i)->isGrounded()) << i;
        EXPECT_LT(car.speed, 0.5f);
        // Euler angles run from 0 to 360, so a slight lean the other way reads as about 359. Both
        // ends of the range count as level, within two degrees.
        const float roll = v.transform().eulerAngles().z;
        EXPECT_TRUE(roll < 2 || roll > 358) << roll;
        rt.service<Input>().setAxis("Vertical", 1);
        rt.runFrames(150, kFrame);
        // Three seconds of throttle must carry it forward along +z; the start is at z = 0.
        EXPECT_GT(v.transform().position().z, 5);
        EXPECT_GT(car.speed, 10);
        EXPECT_LE(car.engineRpm, car.maxEngineRpm);
    }
}

}  // namespace
}  // namespace offroad
