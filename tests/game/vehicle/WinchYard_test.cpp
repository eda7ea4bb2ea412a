// The winch on the real truck, driven through the player's controls (the gas axis and the hook
// key "x") in a yard of its own: a mud patch with a tree beyond it, a tree out of reach, a tree
// behind, and a fallen tree whose loose log can be dragged in.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneLoader.h"
#include "engine/vehicle/VehicleController.h"
#include "game/vehicle/Makara.h"
#include "support/LevelFixture.h"

namespace offroad {
namespace {

const std::filesystem::path kYard =
    std::filesystem::path(__FILE__).parent_path() / "WinchYard.json";

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WinchYardTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    WinchYardTest() {
        rt.log().addSink(&log);
        rt.layers().setName(8, "Vehicle");
    }
    void playSeconds(float seconds) {
        rt.runFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame);
    }
    // Puts the truck (or another of the content's vehicles) at `start`, facing +z, and lets it
    // settle on its wheels.
    void startAt(const Vec3& start, const std::string& vehicle = "Truck") {
        std::string yard = readText(kYard);
        const std::string usual = "prefabs/vehicles/Truck.json";
        yard.replace(yard.find(usual), usual.size(), "prefabs/vehicles/" + vehicle + ".json");
        SceneLoader(rt, OFFROAD_CONTENT_DIR).loadText(yard, kYard.string());
        truck = rt.find("Vehicle0");
        truck->transform().setPosition(start);
        GameObject* winchObject = rt.find("TruckHookMsg");
        winch = winchObject ? winchObject->getComponent<Makara>() : nullptr;
        catcher = rt.require("InfoText").getComponent<test::InfoTextCatcher>();
        playSeconds(1.5f);
    }
    void pressHook() {
        rt.service<Input>().pressKey("x");
        rt.runFrames(2, kFrame);
        rt.service<Input>().releaseKey("x");
        rt.runFrames(1, kFrame);
    }
    void gas(float seconds) {
        rt.service<Input>().setAxis("Vertical", 1);
        playSeconds(seconds);
        rt.service<Input>().setAxis("Vertical", 0);
    }
    Vec3 truckAt() const { return truck->transform().position(); }

    CaptureSink log;
    Runtime rt;
    GameObject* truck = nullptr;
    Makara* winch = nullptr;
    test::InfoTextCatcher* catcher = nullptr;
};

TEST_F(WinchYardTest, EveryVehicleWithAWinchHooksTheTreeAheadAndTheAtvHasNone) {
    for (const char* vehicle : {"Truck", "Jeep", "Military", "ATV"}) {
        SCOPED_TRACE(vehicle);
        rt.unloadSceneObjects();
        rt.runFrames(1, kFrame);
        startAt({0, 1.2f, 0}, vehicle);
        if (std::string(vehicle) == "ATV") {
            EXPECT_EQ(winch, nullptr);
            continue;
        }
        ASSERT_NE(winch, nullptr);
        pressHook();
        EXPECT_TRUE(winch->baglan);
        EXPECT_TRUE(rt.find("MudTree/Hooked"));
    }
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(WinchYardTest, ATreeOutOfReachIsNotHookedAndThePlayerIsTold) {
    startAt({60, 1.2f, 0});
    pressHook();
    EXPECT_FALSE(winch->baglan);
    EXPECT_EQ(catcher->keys, std::vector<std::string>{"AgacYok"});
    EXPECT_FALSE(rt.find("FarTree/Hooked"));
}

TEST_F(WinchYardTest, ATreeBehindTheTruckIsNeverHooked) {
    startAt({-60, 1.2f, 0});
    pressHook();
    EXPECT_FALSE(winch->baglan);
    EXPECT_EQ(catcher->keys, std::vector<std::string>{"AgacYok"});
}

// The swamp's extra drag (a drag zone's "DragHigher") on top of the mud keeps the truck's body
// drag above 2: the winch then pulls the truck, so the same gas gets it much farther.
TEST_F(WinchYardTest, AStuckTruckIsPulledOutOfTheMudByTheWinch) {
    float travelled[2] = {};
    for (bool hooked : {false, true}) {
        SCOPED_TRACE(hooked);
        rt.unloadSceneObjects();
        rt.runFrames(1, kFrame);
        startAt({0, 1.2f, 0});
        rt.sendMessage(*truck, "DragHigher", 1.5f);
        if (hooked) {
            pressHook();
            ASSERT_TRUE(winch->baglan);
        }
        gas(0.5f);
        EXPECT_GT(truck->getComponent<Rigidbody>()->drag(), 2);
        gas(4.5f);
        travelled[hooked] = truckAt().z;
    }
    EXPECT_GT(travelled[1], travelled[0] + 3);
    EXPECT_GT(travelled[1], 10) << "out of the mud patch";
    EXPECT_FALSE(winch->baglan) << "let go on reaching the tree";
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(WinchYardTest, TheLooseLogOfAFallenTreeIsDraggedTowardsTheTruck) {
    startAt({0, 1.2f, -60});
    pressHook();
    ASSERT_TRUE(winch->baglan);
    GameObject& fallen = *rt.find("LogTree/Hooked");
    const float logStart = fallen.transform().position().z;
    rt.service<Input>().pressKey("space");  // the handbrake holds the truck; the winch pulls
    gas(3);
    EXPECT_LT(fallen.transform().position().z, logStart - 2);
    EXPECT_LT(truckAt().z, -58) << "the truck stays put on firm ground";
    EXPECT_EQ(log.errorCount(), 0);
}

}  // namespace
}  // namespace offroad
