#include "game/flow/TerrainQuality.h"

#include "engine/physics/Terrain.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(TerrainQuality, Component) {
    OFFROAD_FIELD(myTerr);
    t.handler("QualityCheck", &TerrainQuality::QualityCheck);
}

namespace {
struct TerrainTier {
    float detailDensity;
    TerrainMaterial material;
};
// Indexed by tier: the two upper tiers keep the specular look, the lower ones the cheaper
// diffuse one.
constexpr TerrainTier kTiers[] = {
    {0.0f, TerrainMaterial::Diffuse},
    {0.33f, TerrainMaterial::Diffuse},
    {0.66f, TerrainMaterial::Specular},
    {1.0f, TerrainMaterial::Specular},
};
}  // namespace

void TerrainQuality::start() {
    myTerr = getComponent<Terrain>();
    QualityCheck();
}

// A tier outside 0 to 3 leaves the terrain as it is.
void TerrainQuality::QualityCheck() {
    const int tier = runtime().prefs().getInt("Quality");
    if (tier < 0 || tier >= static_cast<int>(std::size(kTiers))) return;
    myTerr->detailObjectDensity = kTiers[tier].detailDensity;
    myTerr->materialType = kTiers[tier].material;
}

}  // namespace offroad
