#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "client/gl/Geometry.h"
#include "engine/physics/Terrain.h"
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace offroad {
namespace {

TEST(ShapeGeometry, ShapesHaveTheEngineUnitSizes) {
    struct Row {
        const char* shape;
        Vec3 size;
    };
    const Row rows[] = {{"Cube", {1, 1, 1}},     {"Sphere", {1, 1, 1}},  {"Capsule", {1, 2, 1}},
                        {"Cylinder", {1, 2, 1}}, {"Plane", {10, 0, 10}}, {"Quad", {1, 1, 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shape);
        const auto g = shapeGeometry(row.shape);
        ASSERT_TRUE(g);
        std::vector<Vec3> points;
        for (const auto& v : g->vertices)
            points.push_back(v.position);
        // The enclosing box measures the shape wherever it is centred; a flat shape has 0 along
        // one axis.
        const Vec3 size = Bounds::enclosing(points).size();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(size[axis], row.size[axis], 1e-3f);
        // Indices come in threes, one triangle each.
        EXPECT_EQ(g->indices.size() % 3, 0u);
    }
    // An unknown name gives an empty result, not an exception.
    EXPECT_FALSE(shapeGeometry("Teapot"));
}

// A behaviour that colours a primitive's vertices (a two-colour gradient across a quad) must see
// the colours drawn: the quad's left corners in one colour, its right corners in the other.
TEST(ShapeGeometry, APrimitiveShowsTheColoursOfItsMeshVertices) {
    Mesh quad = *Mesh::primitive("Quad");
    const Color red{1, 0, 0, 1}, yellow{1, 1, 0, 1};
    quad.colors = {red, yellow, red, yellow};  // the mesh's order: its left corners, then right
    const Geometry g = meshGeometry(quad);
    ASSERT_EQ(g.vertices.size(), 4u);
    for (const auto& v : g.vertices) {
        SCOPED_TRACE(v.position.x);
        EXPECT_EQ(v.color, v.position.x < 0 ? red : yellow);
    }
    Mesh plain = *Mesh::primitive("Quad");
    for (const auto& v : meshGeometry(plain).vertices)
        EXPECT_EQ(v.color, Color(1.0f));
}

// The fourth component is left out because terrain tints keep wetness there.
float brightness(const Color& c) {
    return c.x + c.y + c.z;
}

// A box stretched, turned and moved into a batch lands where the drawing would put it alone,
// its light falling as on the stretched box: every normal of length one and square to its face.
TEST(ShapeGeometry, APlacedShapeKeepsItsFacesLit) {
    const Geometry cube = *shapeGeometry("Cube");
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), Vec3(5, 1, -2)) *
                            glm::rotate(glm::mat4(1.0f), glm::radians(30.0f), Vec3(0, 1, 1)) *
                            glm::scale(glm::mat4(1.0f), Vec3(2.4f, 0.3f, 4.2f));
    Geometry batch;
    addPlaced(batch, cube, glm::mat4(1.0f), Color(1.0f));  // something already in the batch
    addPlaced(batch, cube, model, Color(0.75f, 0.35f, 0.1f, 1.0f));
    ASSERT_EQ(batch.vertices.size(), 2 * cube.vertices.size());
    ASSERT_EQ(batch.indices.size(), 2 * cube.indices.size());
    // The second box's vertices and indices follow the first's.
    const std::size_t first = cube.vertices.size(), firstIndex = cube.indices.size();
    for (std::size_t i = 0; i < cube.indices.size(); i += 3) {
        const auto at = [&](std::size_t k) {
            return batch.vertices[batch.indices[firstIndex + i + k]];
        };
        EXPECT_EQ(batch.indices[firstIndex + i], cube.indices[i] + first);
        const Vec3 a = at(0).position, b = at(1).position, c = at(2).position;
        const Vec3 face = glm::normalize(glm::cross(b - a, c - a));
        for (std::size_t k = 0; k < 3; ++k) {
            const Geometry::Vertex v = at(k);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            EXPECT_NEAR(std::abs(glm::dot(v.normal, face)), 1.0f, 1e-4f);
            EXPECT_EQ(v.color, Color(0.75f, 0.35f, 0.1f, 1.0f));
        }
    }
    for (std::size_t i = 0; i < cube.vertices.size(); ++i) {
        const Vec3 expected = Vec3(model * glm::vec4(cube.vertices[i].position, 1.0f));
        EXPECT_LT(glm::length(batch.vertices[first + i].position - expected), 1e-4f);
    }
}

TEST(TerrainTint, MudIsDarkerAndWetterThanGrass) {
    const Color mud = terrainTint({1, 0});
    const Color grass = terrainTint({0, 1});
    EXPECT_LT(brightness(mud), brightness(grass));
    EXPECT_GT(mud.w, grass.w);  // wetness
    // Half and half lies between; unpainted ground is grass.
    const Color half = terrainTint({0.5f, 0.5f});
    EXPECT_GT(brightness(half), brightness(mud));
    EXPECT_LT(brightness(half), brightness(grass));
    EXPECT_EQ(terrainTint({}), grass);
}

TEST(TerrainGeometry, OneVertexPerSampleAtItsHeightTintedByTheCellUnderIt) {
    Runtime rt;
    Terrain& terrain = rt.createObject("Ground").addComponent<Terrain>();
    terrain.setSize({10, 4, 20});
    TerrainGrid heights = TerrainGrid::filled(3, 3, 0.0f);
    heights.values[4] = 0.5f;  // the middle sample
    terrain.setHeights(heights);
    terrain.setAlphamap({2, 2, 2, {1, 0, 0, 1, 0, 1, 0, 1}});  // mud only in the first cell
    const TerrainMesh mesh = terrainGeometry(terrain);
    const Geometry& g = mesh.geometry;
    ASSERT_GE(g.vertices.size(), 9u);
    EXPECT_EQ(g.vertices[4].position, Vec3(5, 2, 10));
    EXPECT_EQ(g.vertices[8].position, Vec3(10, 0, 20));
    EXPECT_EQ(g.vertices[0].color, terrainTint({1, 0}));
    EXPECT_EQ(g.vertices[8].color, terrainTint({0, 1}));
    // One patch: at full detail its four cells, then a skirt along its eight edge segments.
    ASSERT_EQ(mesh.patches.size(), 1u);
    EXPECT_EQ(mesh.patches[0].levels[0].firstIndex, 0u);
    EXPECT_EQ(mesh.patches[0].levels[0].indexCount, (4u + 8u) * 6u);
    ASSERT_GE(g.vertices.size(), 9u + 8u);
    for (std::size_t i = 9; i < 9 + 8; ++i)
        EXPECT_LT(g.vertices[i].position.y, 0.0f) << "a skirt hangs below the ground";
}

// Patches at every level of detail cover the whole ground between them, so a view that mixes
// levels leaves no hole: each patch's coarser levels have the same outline as its finest.
TEST(TerrainGeometry, EveryLevelOfAPatchCoversItsWholeSquare) {
    Runtime rt;
    Terrain& terrain = rt.createObject("Ground").addComponent<Terrain>();
    terrain.setSize({100, 10, 100});
    terrain.setHeights(TerrainGrid::filled(41, 41, 0.2f));  // 40 cells: patches of 16, 16, 8
    const TerrainMesh mesh = terrainGeometry(terrain);
    ASSERT_EQ(mesh.patches.size(), 9u);
    EXPECT_NEAR(mesh.patchLength, 40.0f, 1e-4);
    for (std::size_t p = 0; p < mesh.patches.size(); ++p) {
        for (int level = 0; level < kTerrainDetailLevels; ++level) {
            SCOPED_TRACE(testing::Message() << "patch " << p << " level " << level);
            const TerrainPatch::Run& run = mesh.patches[p].levels[std::size_t(level)];
            float area = 0;
            for (std::uint32_t i = run.firstIndex; i < run.firstIndex + run.indexCount; i += 3) {
                const Vec3 a = mesh.geometry.vertices[mesh.geometry.indices[i]].position;
                const Vec3 b = mesh.geometry.vertices[mesh.geometry.indices[i + 1]].position;
                const Vec3 c = mesh.geometry.vertices[mesh.geometry.indices[i + 2]].position;
                area += std::abs(glm::cross(b - a, c - a).y) / 2;  // skirts stand upright: 0
            }
            const Vec3 span = mesh.patches[p].max - mesh.patches[p].min;
            EXPECT_NEAR(area, span.x * span.z, 1e-2);
        }
    }
}

}  // namespace
}  // namespace offroad
