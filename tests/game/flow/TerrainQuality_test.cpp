/*
 * Checks that a terrain's detail density and material follow the stored "Quality" value, first
 * when the level starts and then on each "QualityCheck" message. One terrain is kept through the
 * whole run, so its state carries from one case to the next.
 */
#include "game/flow/TerrainQuality.h"

#include <gtest/gtest.h>

#include "engine/physics/Terrain.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(TerrainQuality, FollowsTheTierWhenTheLevelStartsAndWhenTheOptionsChangeIt) {
    struct Case {
        int quality;
        float density;
        TerrainMaterial material;
    };
    // The order matters. Tiers 7 and -1 change nothing, so they show density 0 and Diffuse only
    // because tier 0 came just before them.
    const Case cases[] = {
        {3, 1.0f, TerrainMaterial::Specular}, {2, 0.66f, TerrainMaterial::Specular},
        {1, 0.33f, TerrainMaterial::Diffuse}, {0, 0.0f, TerrainMaterial::Diffuse},
        {7, 0.0f, TerrainMaterial::Diffuse},  // unknown: as the last tier left it
        {-1, 0.0f, TerrainMaterial::Diffuse},
    };
    Runtime rt;
    // Stored before the first frame, so the start alone has to produce the 0.66 checked below,
    // without a message.
    rt.prefs().setInt("Quality", 2);
    GameObject& object = rt.createObject("Terrain");
    Terrain& terrain = object.addComponent<Terrain>();
    object.addComponent<TerrainQuality>();
    rt.frame(kFrame);
    EXPECT_FLOAT_EQ(terrain.detailObjectDensity, 0.66f);
    EXPECT_EQ(terrain.materialType, TerrainMaterial::Specular);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        rt.prefs().setInt("Quality", c.quality);
        rt.sendMessage(object, "QualityCheck");
        EXPECT_FLOAT_EQ(terrain.detailObjectDensity, c.density);
        EXPECT_EQ(terrain.materialType, c.material);
    }
}

}  // namespace
}  // namespace offroad
