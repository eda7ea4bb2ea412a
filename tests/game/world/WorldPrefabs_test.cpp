// The world prefabs as a player sees them: what they draw has to sit where their volumes and
// colliders are.

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"

namespace offroad {
namespace {

GameObject& place(Runtime& rt, const std::string& prefab, const std::string& extra) {
    const std::string scene = R"({"name": "Prefabs", "objects": [{"include": "prefabs/world/)" +
                              prefab + R"(", "position": [10, 2, -4])" + extra + "}]}";
    return *SceneLoader(rt, OFFROAD_CONTENT_DIR).loadText(scene, "Prefabs.json").at(0);
}

// A placed surface's scale is the size it covers, seen from above, with its top at its height.
TEST(WorldPrefabsTest, WaterAndSwampSurfacesCoverTheSizeTheirScaleGives) {
    for (const std::string prefab : {"Water.json", "Swamp.json"}) {
        SCOPED_TRACE(prefab);
        Runtime rt;
        GameObject& surface = place(rt, prefab, R"(, "scale": [18, 2, 40])");
        const Bounds drawn = surface.getComponent<MeshRenderer>()->bounds();
        EXPECT_NEAR(drawn.min().x, 1, 1e-3f);
        EXPECT_NEAR(drawn.max().x, 19, 1e-3f);
        EXPECT_NEAR(drawn.min().z, -24, 1e-3f);
        EXPECT_NEAR(drawn.max().z, 16, 1e-3f);
        EXPECT_NEAR(drawn.max().y, 2, 1e-3f);
    }
}

// The water's trigger lies under the drawn surface, exactly as wide and long.
TEST(WorldPrefabsTest, WaterVolumeLiesUnderItsSurface) {
    Runtime rt;
    GameObject& water = place(rt, "Water.json", R"(, "scale": [18, 2, 40])");
    const auto* volume = water.getComponent<BoxCollider>();
    ASSERT_TRUE(volume && volume->isTrigger());
    EXPECT_EQ(volume->size() * water.transform().lossyScale(), Vec3(18, 2, 40));
    EXPECT_EQ(volume->center().y + volume->size().y / 2, 0);  // its top at the object's height
}

// The trunk stands on the ground (a little into it, for a slope) and reaches into the crown; the
// collider a vehicle meets is unchanged by how the tree is drawn.
TEST(WorldPrefabsTest, TreeTrunkStandsOnTheGroundAndMeetsItsCrown) {
    Runtime rt;
    GameObject& tree = place(rt, "Tree.json", "");
    const Bounds trunk = rt.require("tree15/Trunk").getComponent<MeshRenderer>()->bounds();
    const Bounds crown = rt.require("tree15/Leaves0").getComponent<MeshRenderer>()->bounds();
    EXPECT_LE(trunk.min().y, 2.0f);
    EXPECT_GE(trunk.min().y, 1.0f);
    EXPECT_GT(trunk.max().y, crown.min().y + 0.25f);
    EXPECT_LT(trunk.max().y, crown.max().y);
    const auto* collider = tree.getComponent<BoxCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->center(), Vec3(0, 2.5f, 0));
    EXPECT_EQ(collider->size(), Vec3(0.5f, 5, 0.5f));
    EXPECT_LE(trunk.size().x, collider->size().x);  // nothing drawn wider than what is hit
}

}  // namespace
}  // namespace offroad
