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

// The mud is where the bog is drawn, on the road or off it, and nowhere else; the road is
// painted along its line, the steep flank of the ridge as steep ground.
TEST_F(TerrainGeneratorTest, PaintsBogsRoadsAndSlopesOnTheirLayers) {
    const TerrainDescription d = hills();
    Terrain& land = stand(generateTerrain(d));
    const auto layerAt = [&](float x, float z) {
        const std::vector<float> mix = land.textureMix({x, 0, z});
        return static_cast<int>(std::max_element(mix.begin(), mix.end()) - mix.begin());
    };
    const Vec2 bog = d.bogs[0].center;
    for (const Vec2 offset : {Vec2(0), Vec2(8, 0), Vec2(0, -8), Vec2(-6, 6)}) {
        SCOPED_TRACE(offset.x);
        EXPECT_EQ(layerAt(bog.x + offset.x, bog.y + offset.y), d.layers.bog);
        EXPECT_FLOAT_EQ(land.textureMix({bog.x + offset.x, 0, bog.y + offset.y})[0], 1.0f);
    }
    EXPECT_NE(layerAt(bog.x + 16, bog.y), d.layers.bog);
    EXPECT_NE(layerAt(bog.x, bog.y + 16), d.layers.bog);
    EXPECT_EQ(layerAt(140, 100), d.layers.road);
    EXPECT_EQ(land.alphamapLayers(), 4);
}

// A ford's bed lies its depth under the water; a bridge river cuts the road, a ford never does.
TEST_F(TerrainGeneratorTest, CutsRiverBedsForTheirWater) {
    const TerrainDescription d = hills();
    const GeneratedTerrain made = generateTerrain(d);
    Terrain& land = stand(made);
    const auto& ford = made.rivers[0];
    EXPECT_LE(ford.end, ford.start) << "water runs downhill";
    EXPECT_NEAR(ford.lowestBed, std::min(ford.start, ford.end) - d.rivers[0].depths[0], 0.6f);
    // Beside the road, the ford's water stands over its bed.
    EXPECT_LT(land.sampleHeight({40, 0, 62}), ford.start - 1.0f);
    // Where the road meets the bridge river there is a gap as deep as the river.
    const auto& road = made.roads[0].points;
    const Vec3 onRoad = *std::min_element(road.begin(), road.end(), [](Vec3 a, Vec3 b) {
        return std::abs(a.z - 245) < std::abs(b.z - 245);
    });
    EXPECT_LT(land.sampleHeight(onRoad), onRoad.y - 2.0f);
}

TEST(TerrainDescription, KeepsWhatItLaysOnTheTerrain) {
    const char* beyond = R"({ "size": [100, 20, 100],
      "roads": [{"points": [[10, 10], [50, 120]]}], "bogs": [{"center": [-5, 50]}] })";
    try {
        parseTerrainDescription(nlohmann::json::parse(beyond), "beyond.json");
        FAIL() << "read a description reaching off its terrain";
    } catch (const SceneError& e) {
        ASSERT_EQ(e.problems().size(), 2u);
        EXPECT_EQ(e.problems()[0].text(),
                  "beyond.json: roads[0].points[1]: (50, 120) lies off the terrain (0 to 100 "
                  "across, 0 to 100 along)");
        EXPECT_EQ(e.problems()[1].where, "bogs[0].center");
    }
}

TEST(TerrainDescription, NamesEveryProblemWithItsPlace) {
    const char* bad = R"({
      "seed": -1, "size": [100, 0, 100], "samples": 1,
      "layers": {"bog": 20},
      "shapes": [{"points": [[0, 0]], "height": 3}],
      "rivers": [{"points": [[0, 0], [1, "x"]], "crossing": "ferry"}],
      "roads": "none",
      "bogs": [{"radius": 3}],
      "base": {"hieght": 3}
    })";
    try {
        parseTerrainDescription(nlohmann::json::parse(bad), "bad.json");
        FAIL() << "read a bad description";
    } catch (const SceneError& e) {
        std::vector<std::string> got;
        for (const ContentProblem& p : e.problems()) {
            EXPECT_EQ(p.file, "bad.json");
            got.push_back(p.where + ": " + p.reason);
        }
        const std::vector<std::string> expected = {
            "seed: expected 0 to 9007199254740991, got -1",
            "size: expected [across, height, along] in metres, each above 0",
            "samples: expected 2 to 4097, got 1",
            "layers.bog: expected 0 to 15, got 20",
            "base.hieght: unknown member; expected one of height, relief, scale",
            "shapes[0].points: expected a line of at least two points",
            "rivers[0].points[1]: expected [x, z] or [x, z, value] in metres",
            "rivers[0].crossing: expected \"ford\" or \"bridge\", got \"ferry\"",
            "roads: expected a list",
            "bogs[0].center: expected the centre as [x, z]",
        };
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
}  // namespace offroad
