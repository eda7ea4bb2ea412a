/*
 * Checks mesh shapes and the boxes that mesh and line renderers derive from them. Geometry comes
 * either from code or from a small JSON scene given to the loader, and the resulting bounds are
 * compared with sizes worked out by hand. A mesh keeps its bounds as stored data, while a
 * renderer's box also reflects its object's transform. The mesh tests also pin down when a filter
 * stops sharing its mesh, and how a bad definition is reported through SceneError.
 */
#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"

namespace offroad {
namespace {

// Compares axis by axis with a small tolerance, since rotation and decimal fractions leave
// rounding errors that an exact comparison would reject.
void expectVecNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(MeshTest, PrimitivesHaveTheirUnitSizes) {
    const struct {
        const char* shape;
        Vec3 size;
    } cases[] = {
        {"Cube", {1, 1, 1}},     {"Sphere", {1, 1, 1}},  {"Capsule", {1, 2, 1}},
        {"Cylinder", {1, 2, 1}}, {"Plane", {10, 0, 10}}, {"Quad", {1, 1, 0}},
    };
    for (const auto& c : cases) {
        auto mesh = Mesh::primitive(c.shape);
        // Stops here on an unknown shape, because the next lines dereference the pointer.
        ASSERT_TRUE(mesh) << c.shape;
        expectVecNear(mesh->bounds.size(), c.size);
        expectVecNear(mesh->bounds.center, Vec3(0.0f));
    }
    EXPECT_EQ(Mesh::primitive("Quad")->vertices.size(), 4u);
    EXPECT_FALSE(Mesh::primitive("Torus"));
}

TEST(MeshTest, RendererBoundsFollowTheTransform) {
    Runtime rt;
    GameObject& o = rt.createObject("Box");
    o.addComponent<MeshFilter>().setSharedMesh(std::make_shared<Mesh>(*Mesh::primitive("Cube")));
    auto& r = o.addComponent<MeshRenderer>();
    o.transform().setPosition({5, 0, 0});
    o.transform().setLocalScale({2, 4, 2});
    o.transform().setEulerAngles({0, 45, 0});
    const Bounds b = r.bounds();
    expectVecNear(b.center, {5, 0, 0});
    // Scaling turns the half sizes into 1, 2, 1. A 45° turn about Y then gives cos 45° + sin 45° =
    // 1.414 along X and Z, while Y keeps its 2.
    expectVecNear(b.extents, {std::sqrt(2.0f), 2, std::sqrt(2.0f)});
}

TEST(MeshTest, AFiltersOwnMeshIsACopy) {
    Runtime rt;
    SceneLoader(rt, ".").loadText(
        R"({"objects": [{"name": "Tyre", "components": [{"type": "MeshFilter", "mesh": {
            "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0]],
            "colors": [[1, 0, 0], [0, 1, 0], [1, 0, 0], [0, 1, 0]]}}]}]})",
        "mesh.json");
    auto& filter = rt.require("Tyre").requireComponent<MeshFilter>();
    // Taken before mesh() is called, because afterwards sharedMesh() returns the copy and the
    // original could no longer be compared.
    const MeshPtr shared = filter.sharedMesh();
    EXPECT_EQ(shared->colors.size(), 4u);
    expectVecNear(shared->bounds.size(), {1, 1, 0});

    MeshPtr own = filter.mesh();
    own->vertices[3] = {3, 3, 0};
    // The bounds are a plain field, so moving a vertex leaves them stale until they are
    // recalculated.
    own->recalculateBounds();
    expectVecNear(own->bounds.max(), {3, 3, 0});
    expectVecNear(shared->bounds.max(), {1, 1, 0});
    EXPECT_EQ(filter.mesh(), own);
    expectVecNear(filter.sharedMesh()->bounds.max(), {3, 3, 0});  // the copy is now its mesh

    // With no mesh set there is nothing to copy, so asking for an own mesh throws instead of
    // returning null.
    EXPECT_THROW(rt.createObject("Empty").addComponent<MeshFilter>().mesh(), EngineError);
}

TEST(MeshTest, BadMeshesNameTheProblem) {
    const struct {
        const char* mesh;
        const char* reason;
    } cases[] = {
        {R"("Torus")", "unknown shape \"Torus\""},
        {R"({"vertices": [[0, 0, 0]], "colors": [[1, 0, 0], [1, 0, 0]]})", "one colour per vertex"},
        {R"({"vertices": [[0, 0]]})", "expected an array of 3 numbers"},
        {R"({"faces": []})", "unknown key \"faces\""},
    };
    for (const auto& c : cases) {
        Runtime rt;
        try {
            SceneLoader(rt, ".").loadText(
                std::string(
                    R"({"objects": [{"name": "M", "components": [{"type": "MeshFilter", "mesh": )") +
                    c.mesh + "}]}]}",
                "mesh.json");
            ADD_FAILURE() << c.mesh << " loaded";
        } catch (const SceneError& e) {
            // One mistake must give exactly one problem; the check also guards the indexing below.
            ASSERT_EQ(e.problems().size(), 1u);
            EXPECT_NE(e.problems()[0].reason.find(c.reason), std::string::npos)
                << c.mesh << ": " << e.problems()[0].reason;
        }
    }
}

TEST(LineRendererTest, PointsAndTheirBox) {
    Runtime rt;
    auto& line = rt.createObject("Cable").addComponent<LineRenderer>();
    line.setPositionCount(2);
    line.startWidth = 0.2f;
    line.endWidth = 0.4f;
    line.setPosition(0, {0, 1, 0});
    line.setPosition(1, {4, 1, 2});
    EXPECT_EQ(line.getPosition(1), Vec3(4, 1, 2));
    EXPECT_THROW(line.setPosition(2, {}), EngineError);
    EXPECT_THROW(line.getPosition(-1), EngineError);
    // The box around the points grows by 0.2 on all axes, half of the wider end's 0.4, so X runs
    // from 0 - 0.2 to 4 + 0.2.
    expectVecNear(line.bounds().min(), {-0.2f, 0.8f, -0.2f});
    expectVecNear(line.bounds().max(), {4.2f, 1.2f, 2.2f});

    line.useWorldSpace = false;
    line.transform().setPosition({10, 0, 0});
    // The same points now count from the object, so the low X edge becomes 10 - 0.2 = 9.8.
    expectVecNear(line.bounds().min(), {9.8f, 0.8f, -0.2f});
}

}  // namespace
}  // namespace offroad
