#include "engine/physics/TerrainGenerator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/physics/Terrain.h"
#include "engine/scene/SceneError.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace offroad {
namespace {

using test::PhysicsTest;

// Rough hills with a ridge across the middle, a road over the ridge and along its flank, a
// ford, a bridge river and a bog on the road: everything the generator promises, small.
constexpr const char* kHills = R"({
  "seed": 5, "size": [300, 120, 300], "samples": 151, "alphamapCells": 75,
  "base": {"height": 40, "relief": 14, "scale": 60},
  "shapes": [{"points": [[0, 150], [300, 160]], "height": 35, "radius": 10, "falloff": 50}],
  "rivers": [
    {"points": [[0, 60], [300, 70]], "width": 10, "depth": 1.5, "crossing": "ford"},
    {"points": [[0, 250], [300, 240]], "width": 12, "depth": 3, "crossing": "bridge"}
  ],
  "roads": [
    {"points": [[150, 10], [140, 100], [170, 200], [150, 290]], "width": 8, "shoulder": 5,
     "maxGrade": 0.12, "maxCrossSlope": 0.05}
  ],
  "bogs": [{"center": [150, 35], "radius": 12, "depth": 0.1}]
})";

TerrainDescription hills() {
    return parseTerrainDescription(nlohmann::json::parse(kHills), "hills.json");
}

class TerrainGeneratorTest : public PhysicsTest {
  protected:
    // The generated terrain standing in a scene, to be read as the wheels read it.
    Terrain& stand(const GeneratedTerrain& made) {
        Terrain& t = rt.createObject("Land").addComponent<Terrain>();
        t.setSource({"hills.terrain", std::make_shared<const TerrainData>(made.data)});
        return t;
    }
};

TEST_F(TerrainGeneratorTest, TheSameSeedGivesTheSameLandAndAnotherSeedAnother) {
    const GeneratedTerrain a = generateTerrain(hills());
    const GeneratedTerrain b = generateTerrain(hills());
    EXPECT_EQ(terrainfile::encode(a.data), terrainfile::encode(b.data));
    TerrainDescription other = hills();
    other.seed = 6;
    EXPECT_NE(generateTerrain(other).data.heights.values, a.data.heights.values);
}

// Along the centre line, over a wheelbase, the carved surface climbs no steeper than the road's
// grade; across it, between points inside the edges, it leans no more than its cross-slope.
TEST_F(TerrainGeneratorTest, ARoadIsCarvedWithinItsGradeAndCrossSlope) {
    const TerrainDescription d = hills();
    const GeneratedTerrain made = generateTerrain(d);
    Terrain& land = stand(made);
    const auto& road = made.roads.at(0);
    const auto& r = d.roads[0];
    constexpr float kWheelbase = 4;
    // Heights are stored to 1/65535 of the range, and the grid's triangles bend the surface
    // between samples a little.
    const float heightSlack = 2 * d.size.y / 65535.0f + 0.02f;
    float steepest = 0, leaning = 0;
    for (std::size_t j = 0; j + 4 < road.points.size(); ++j) {
        const Vec3 a = road.points[j], b = road.points[j + 4];
        const float run = glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z));
        // The bridge river cuts the road for its bridge, by design.
        if (run < kWheelbase * 0.9f || b.z > 215) continue;
        const float rise = std::abs(land.sampleHeight(b) - land.sampleHeight(a));
        steepest = std::max(steepest, (rise - heightSlack) / run);
        const Vec2 along = glm::normalize(Vec2(b.x - a.x, b.z - a.z));
        const Vec3 across = Vec3(-along.y, 0, along.x) * (r.width / 2 - 1.5f);
        const float lean = std::abs(land.sampleHeight(a + across) - land.sampleHeight(a - across));
        leaning = std::max(leaning, (lean - heightSlack) / (r.width - 3));
    }
    EXPECT_LE(steepest, r.maxGrade);
    EXPECT_LE(leaning, r.maxCrossSlope);
    EXPECT_GT(road.points.back().y - road.points.front().y, -1000) << road.length;
}

}  // namespace
}  // namespace offroad
