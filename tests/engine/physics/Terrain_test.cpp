/*
 * Runs a terrain component inside a live physics scene and compares what it answers with values
 * worked out by hand or found by raycast. Most tests share one small terrain, built by land() with
 * its corner away from the world's origin, so that a lookup which forgets to subtract the position
 * fails. Sampling is held against the collider, since wheels and bodies must agree on where the
 * ground is. The last two tests go through the scene loader instead: one reads a sound terrain,
 * the other expects each broken one to be reported with its place.
 */
#include "engine/physics/Terrain.h"

#include <gtest/gtest.h>

#include "engine/physics/RaycastHit.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace offroad {
namespace {

using test::PhysicsTest;

class TerrainTest : public PhysicsTest {
  protected:
    // 100 across, 50 along, 10 high, starting at (10, 0, 20); a bumpy 5 × 4 height map and a
    // 4 × 2 alphamap whose first layer weighs (cell x + 1) / 10 + cell z / 2.
    Terrain& land() {
        GameObject& o = rt.createObject("Terrain");
        o.transform().setPosition({10, 0, 20});
        Terrain& t = o.addComponent<Terrain>();
        t.setSize({100, 10, 50});
        // The samples repeat 0, 0.4, 0.8, 0.2, 0.6, so the ground is uneven but stays at or below
        // 0.8 × 10 = 8, well under the rays that the tests start at height 50.
        TerrainGrid heights = TerrainGrid::filled(5, 4, 0.0f);
        for (std::size_t i = 0; i < heights.values.size(); ++i)
            heights.values[i] = static_cast<float>((i * 7) % 5) / 5.0f;
        t.setHeights(heights);
        TerrainAlphamap map{4, 2, 2, {}};
        for (int z = 0; z < 2; ++z) {
            for (int x = 0; x < 4; ++x) {
                // The row z = 0 gets 0.1 to 0.4 and the row z = 1 gets 0.6 to 0.9. No two cells
                // share a weight, so a texture mix tells which cell it was read from. The second
                // layer takes the rest, which makes the weights of a cell add up to 1.
                const float mud = (x + 1) / 10.0f + z / 2.0f;
                map.weights.insert(map.weights.end(), {mud, 1 - mud});
            }
        }
        t.setAlphamap(map);
        o.addComponent<TerrainCollider>();
        return t;
    }
};

TEST_F(TerrainTest, TheCellUnderAPointFollowsTheTruncatingRule) {
    Terrain& t = land();
    // A cell measures 25 by 25, from 100 / 4 and 50 / 2. The offset (-30, 80) gives -1.2 and 3.2,
    // which truncate to -1 and 3 and are then clamped to cell (0, 1).
    struct Case {
        float dx, dz;  // offsets from the terrain's origin
        int x, z;
    } cases[] = {
        {0, 0, 0, 0},           {24.999f, 24.999f, 0, 0}, {25, 25, 1, 1}, {50, 0, 2, 0},
        {99.99f, 49.99f, 3, 1}, {100, 50, 3, 1},  // the far edge belongs to the last cell
        {-0.5f, -0.5f, 0, 0},  // truncation towards zero keeps a hair outside in the first cell
        {-30, 80, 0, 1},       // farther out: the nearest edge cell
    };
    for (const Case& c : cases) {
        const Vec3 p{10 + c.dx, 3, 20 + c.dz};
        EXPECT_EQ(t.alphamapCell(p), glm::ivec2(c.x, c.z)) << c.dx << ", " << c.dz;
        const std::vector<float> mix = t.textureMix(p);
        ASSERT_EQ(mix.size(), 2u);
        // This is the formula land() filled the map with, so the mix must come from the very cell
        // named in the case and not from a blend with its neighbours.
        EXPECT_FLOAT_EQ(mix[0], (c.x + 1) / 10.0f + c.z / 2.0f);
        EXPECT_FLOAT_EQ(mix[0] + mix[1], 1.0f);
    }
}

TEST_F(TerrainTest, SampledHeightAndNormalMatchTheCollider) {
    Terrain& t = land();
    RaycastHit hit;
    int checked = 0;
    // The uneven steps land at different places inside the height cells, on both triangles, and
    // give 14 × 16 = 224 rays, each starting inside the terrain's edges.
    for (float x = 10.5f; x < 110; x += 7.3f) {
        for (float z = 20.5f; z < 70; z += 3.1f) {
            ASSERT_TRUE(world().raycast({x, 50, z}, {0, -1, 0}, hit)) << x << ", " << z;
            EXPECT_NEAR(t.sampleHeight({x, 0, z}), hit.point.y, 1e-3f) << x << ", " << z;
            // For unit vectors, a dot product within 1e-4 of 1 means that the two normals differ
            // by less than about 0.8 degrees.
            EXPECT_NEAR(glm::dot(t.sampleNormal({x, 0, z}), hit.normal), 1.0f, 1e-4f);
            EXPECT_EQ(hit.collider.get(), t.gameObject().getComponent<TerrainCollider>());
            ++checked;
        }
    }
    // Guards against loop bounds that would leave next to nothing compared.
    EXPECT_GT(checked, 100);
}

TEST_F(TerrainTest, BodiesRestOnTheTerrain) {
    Terrain& t = land();
    Rigidbody& crate = box("Crate", {60, 20, 45});
    // With rotation, x and z frozen the crate can move along y alone. It therefore ends above the
    // very point whose height is sampled below, instead of sliding off down the bumps.
    crate.setConstraints(RigidbodyConstraints::FreezeRotation |
                         RigidbodyConstraints::FreezePositionX |
                         RigidbodyConstraints::FreezePositionZ);
    steps(200);
    // A box stands on its lowest corner's ground, not quite its centre's; a thin one is close.
    EXPECT_NEAR(crate.position().y - 0.5f, t.sampleHeight({60, 0, 45}), 0.6f);
    EXPECT_GT(crate.position().y, t.sampleHeight({60, 0, 45}));
}

TEST_F(TerrainTest, NewHeightsReshapeTheCollider) {
    Terrain& t = land();
    // The grid changes from 5 × 4 to 3 × 3 samples while the size stays, so the flat ground lies
    // at 0.5 × 10 = 5 both for the ray and for the sampled height.
    t.setHeights(TerrainGrid::filled(3, 3, 0.5f));
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({40, 50, 30}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(t.sampleHeight({40, 0, 30}), 5.0f);
}

TEST_F(TerrainTest, TheFirstActiveTerrainIsTheActiveOne) {
    Terrain& first = land();
    Terrain& second = rt.createObject("Other").addComponent<Terrain>();
    EXPECT_EQ(world().activeTerrain(), &first);
    // The first terrain still exists, but an inactive object is passed over, so the next one takes
    // its place.
    first.gameObject().setActive(false);
    EXPECT_EQ(world().activeTerrain(), &second);
}

TEST_F(TerrainTest, SceneFilesPaintTheTerrain) {
    SceneLoader(rt, ".").loadText(R"({"objects": [{"name": "Terrain", "components": [
        {"type": "Terrain", "size": [20, 4, 20], "heights": [[0, 0.5], [0.25, 1]],
         "alphamap": [[[0.9, 0.1]], [[0.1, 0.9]]], "detailObjectDensity": 0.66,
         "materialType": 2},
        {"type": "TerrainCollider"}]}]})",
                                  "terrain.json");
    Terrain* t = rt.find("Terrain")->getComponent<Terrain>();
    EXPECT_EQ(t->heights().width, 2);
    EXPECT_EQ(t->heights().depth, 2);
    EXPECT_FLOAT_EQ(t->heights().at(1, 1), 1.0f);
    EXPECT_EQ(t->alphamapWidth(), 2);
    EXPECT_EQ(t->alphamapHeight(), 1);
    EXPECT_EQ(t->alphamapLayers(), 2);
    // The file's outer alphamap list runs along x, so two entries of one cell each make a map 2
    // wide and 1 high. On a terrain 20 across, x = 15 falls in the second cell.
    EXPECT_EQ(t->textureMix({15, 0, 5}), (std::vector<float>{0.1f, 0.9f}));
    EXPECT_FLOAT_EQ(t->detailObjectDensity, 0.66f);
    EXPECT_EQ(t->materialType, TerrainMaterial::Specular);
    // The far corner still has a height: its sample of 1 times the terrain's height of 4.
    EXPECT_FLOAT_EQ(t->sampleHeight({20, 0, 20}), 4.0f);
}

TEST_F(TerrainTest, BrokenTerrainDataIsReportedWhereItIs) {
    struct Case {
        const char* field;
        const char* where;
        const char* reason;
    } cases[] = {
        {R"("heights": [[0, 0.5], [0.25]])", ".heights[1]", "every row needs 2 values"},
        {R"("heights": [[0, 0.5], [0.25, 1.5]])", ".heights[1][1]", "values run from 0 to 1"},
        {R"("heights": [[0.5]])", ".heights", "at least 2 × 2 samples"},
        {R"("alphamap": [[[1, 0]], [[1]]])", ".alphamap[1]", "the size of the first"},
        {R"("alphamap": [[["mud"]]])", ".alphamap[0][0][0]", "expected a number"},
    };
    for (const Case& c : cases) {
        // The field is spliced into an otherwise sound scene, so the one problem expected below
        // can come from nothing else.
        const std::string text = std::string(R"({"objects": [{"name": "T", "components": [
            {"type": "Terrain", )") +
                                 c.field + "}]}]}";
        try {
            SceneLoader(rt, ".").loadText(text, "level.json");
            ADD_FAILURE() << c.field;
        } catch (const SceneError& e) {
            ASSERT_EQ(e.problems().size(), 1u) << c.field;
            const ContentProblem& p = e.problems().front();
            EXPECT_EQ(p.file, "level.json");
            EXPECT_EQ(p.where, std::string("objects[0].components[0]") + c.where) << c.field;
            EXPECT_NE(p.reason.find(c.reason), std::string::npos) << p.reason;
        }
    }
}

}  // namespace
}  // namespace offroad
