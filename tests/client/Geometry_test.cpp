#include <gtest/gtest.h>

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
        const Vec3 size = Bounds::enclosing(points).size();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(size[axis], row.size[axis], 1e-3f);
        EXPECT_EQ(g->indices.size() % 3, 0u);
    }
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

float brightness(const Color& c) {
    return c.x + c.y + c.z;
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
    const Geometry g = terrainGeometry(terrain);
    ASSERT_EQ(g.vertices.size(), 9u);
    EXPECT_EQ(g.indices.size(), 2u * 2u * 6u);
    EXPECT_EQ(g.vertices[4].position, Vec3(5, 2, 10));
    EXPECT_EQ(g.vertices[8].position, Vec3(10, 0, 20));
    EXPECT_EQ(g.vertices[0].color, terrainTint({1, 0}));
    EXPECT_EQ(g.vertices[8].color, terrainTint({0, 1}));
}

}  // namespace
}  // namespace offroad
