/*
 * Checks how renderers share materials, when they get their own copy, and how scene definitions
 * are read. Scenes are loaded from JSON into the fixture's Runtime, where a material name leads to
 * one shared object in the MaterialLibrary. Reading sharedMaterial() keeps that sharing, while
 * material() gives the renderer a private instance that can be changed without touching the
 * others. Broken definitions must raise a SceneError that gives both the place and the reason.
 */
#include <gtest/gtest.h>

#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"

namespace offroad {
namespace {

class MaterialTest : public ::testing::Test {
  protected:
    // Takes one or more JSON objects separated by commas and wraps them into a whole scene.
    // Repeated calls add to the same Runtime.
    void load(const std::string& objects) {
        SceneLoader(rt, ".").loadText(R"({"objects": [)" + objects + "]}", "look.json");
    }
    Renderer& renderer(const char* name) {
        return rt.require(name).requireComponent<MeshRenderer>();
    }
    Runtime rt;
};

TEST_F(MaterialTest, OneNameIsOneSharedMaterial) {
    load(R"({"name": "WheelL", "components": [{"type": "MeshRenderer", "materials": [
               {"name": "Tyre", "shader": "Mud", "color": [0.2, 0.2, 0.2],
                "floats": {"_Blend": 0.5}, "textureOffsets": {"_MainTex": [0.1, 0]}}]}]},
            {"name": "WheelR", "components": [{"type": "MeshRenderer", "materials": ["Tyre", "Rim"]}]})");
    // WheelL defines the material in full and WheelR only names it, so equal pointers prove that
    // the name was resolved to the same object and not to an equal copy.
    MaterialPtr tyre = renderer("WheelL").sharedMaterial();
    ASSERT_TRUE(tyre);
    EXPECT_EQ(renderer("WheelR").sharedMaterial(), tyre);
    EXPECT_EQ(rt.service<MaterialLibrary>().find("Tyre"), tyre);
    EXPECT_EQ(tyre->shader(), "Mud");
    EXPECT_FLOAT_EQ(tyre->getFloat("_Blend"), 0.5f);
    EXPECT_EQ(tyre->textureOffset("_MainTex"), Vec2(0.1f, 0));
    // The scene gives three colour numbers; the missing alpha is read as 1.
    EXPECT_EQ(tyre->color(), Color(0.2f, 0.2f, 0.2f, 1));
    // "Rim" is defined nowhere in the scene, yet it still takes the second slot.
    EXPECT_EQ(renderer("WheelR").sharedMaterials().size(), 2u);

    tyre->setFloat("_Blend", 1.0f);
    EXPECT_FLOAT_EQ(renderer("WheelR").sharedMaterial()->getFloat("_Blend"), 1.0f);
}

TEST_F(MaterialTest, ARenderersOwnMaterialLeavesTheSharedOneAlone) {
    // "Rock" is a bare name without a definition, so it starts with the Standard shader and a
    // white colour, which the checks below rely on.
    load(R"({"name": "A", "components": [{"type": "MeshRenderer", "materials": ["Rock"]}]},
            {"name": "B", "components": [{"type": "MeshRenderer", "materials": ["Rock"]}]})");
    MaterialPtr own = renderer("A").material();
    EXPECT_EQ(renderer("A").material(), own) << "the copy is made once";
    own->setShader("Transparent/Diffuse");
    own->setColor({1, 1, 1, 0.375f});

    const MaterialPtr rock = renderer("B").sharedMaterial();
    EXPECT_EQ(rock->shader(), "Standard");
    EXPECT_EQ(rock->color(), Color(1.0f));
    EXPECT_EQ(own->name(), "Rock (Instance)");

    // Handing a material back makes it the renderer's own: no further copy.
    renderer("A").setMaterial(rock);
    // If material() copied again here, the write would land in a new instance and rock would not
    // show the 2.
    renderer("A").material()->setFloat("_Glow", 2.0f);
    EXPECT_FLOAT_EQ(rock->getFloat("_Glow"), 2.0f);
}

TEST_F(MaterialTest, MissingInputsAndSlots) {
    Material m("Plain");
    EXPECT_FLOAT_EQ(m.getFloat("_Blend"), 0.0f);
    // An unset float reads as 0, so only hasFloat can tell it from one that was set to 0.
    EXPECT_FALSE(m.hasFloat("_Blend"));
    EXPECT_EQ(m.textureOffset("_BumpMap"), Vec2(0.0f));

    Renderer& bare = rt.createObject("Bare").addComponent<MeshRenderer>();
    EXPECT_THROW(bare.material(), EngineError);
    // Slot 2 does not exist on a renderer without materials and is refused, whereas the default
    // slot in the next call is accepted and filled.
    EXPECT_THROW(bare.setMaterial(std::make_shared<Material>("X"), 2), EngineError);
    bare.setMaterial(std::make_shared<Material>("X"));
    // The name has no "(Instance)" suffix, which shows that a material set by code is not copied.
    EXPECT_EQ(bare.material()->name(), "X");
}

TEST_F(MaterialTest, BadDefinitionsNameTheProblem) {
    const struct {
        const char* material;
        const char* where;
        const char* reason;
    } cases[] = {
        {R"({"shader": "S"})", "materials[0].name", "needs a \"name\""},
        {R"({"name": "M", "glow": 1})", "materials[0]", "unknown key \"glow\""},
        {R"({"name": "M", "floats": {"_Blend": "x"}})", "materials[0].floats._Blend",
         "expected a number"},
        {R"({"name": "M", "textureOffsets": {"_MainTex": [1]}})",
         "materials[0].textureOffsets._MainTex", "expected an array of 2 numbers"},
        {"3", "materials[0]", "expected a material name or definition"},
    };
    for (const auto& c : cases) {
        try {
            load(std::string(
                     R"({"name": "R", "components": [{"type": "MeshRenderer", "materials": [)") +
                 c.material + "]}]}");
            ADD_FAILURE() << c.material << " loaded";
        } catch (const SceneError& e) {
            // The cases share one Runtime, so this also shows that a refused load adds no problems
            // to the next one.
            ASSERT_EQ(e.problems().size(), 1u);
            EXPECT_NE(e.problems()[0].where.find(c.where), std::string::npos)
                << c.material << " at " << e.problems()[0].where;
            EXPECT_NE(e.problems()[0].reason.find(c.reason), std::string::npos)
                << c.material << ": " << e.problems()[0].reason;
        }
    }
}

}  // namespace
}  // namespace offroad
