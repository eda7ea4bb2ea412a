#include "engine/physics/PhysicsSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneError.h"

namespace offroad {
namespace {

namespace fs = std::filesystem;

class PhysicsSettingsTest : public ::testing::Test {
  protected:
    PhysicsSettingsTest() { rt.layers().setName(8, "Vehicle"); }
    ~PhysicsSettingsTest() override { fs::remove(file); }

    void write(const std::string& text) { std::ofstream(file) << text; }

    std::vector<ContentProblem> problemsOf(const std::string& text) {
        write(text);
        try {
            loadPhysicsSettings(rt, file);
        } catch (const SceneError& e) {
            return e.problems();
        }
        return {};
    }

    Runtime rt;
    // One file per test: CTest runs the tests of this fixture side by side.
    fs::path file =
        fs::temp_directory_path() /
        ("offroad_physics_settings_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".json");
};

TEST_F(PhysicsSettingsTest, TheMatrixKeepsListedLayersApartAndGravityApplies) {
    rt.layers().setCollides(0, 1, false);  // left from before: a load starts from scratch
    write(
        R"({"gravity": [0, -20, 0], "ignoreCollisions": {"Vehicle": ["Water", 5], "UI": ["UI"]}})");
    loadPhysicsSettings(rt, file);
    EXPECT_FALSE(rt.layers().collides(8, 4));
    EXPECT_FALSE(rt.layers().collides(4, 8)) << "both ways";
    EXPECT_FALSE(rt.layers().collides(8, 5));
    EXPECT_FALSE(rt.layers().collides(5, 5));
    EXPECT_TRUE(rt.layers().collides(8, 0));
    EXPECT_TRUE(rt.layers().collides(0, 1));
    EXPECT_EQ(rt.service<PhysicsWorld>().gravity(), Vec3(0, -20, 0));
}

TEST_F(PhysicsSettingsTest, TheGameSettingsLoad) {
    loadPhysicsSettings(rt, fs::path(OFFROAD_CONTENT_DIR) / "settings" / "Physics.json");
    EXPECT_NEAR(rt.service<PhysicsWorld>().gravity().y, -9.81f, 1e-5f);
}

TEST_F(PhysicsSettingsTest, ProblemsNameTheFileAndThePlace) {
    struct Case {
        const char* text;
        const char* where;
        const char* reason;
    } cases[] = {
        {R"({"ignoreCollisions": {"Vehicle": ["Lava"]}})", "ignoreCollisions.Vehicle[0]",
         "unknown layer \"Lava\""},
        {R"({"ignoreCollisions": {"Tank": []}})", "ignoreCollisions.Tank", "unknown layer"},
        {R"({"ignoreCollisions": {"Vehicle": [40]}})", "ignoreCollisions.Vehicle[0]",
         "index from 0 to 31"},
        {R"({"gravity": [0, "down", 0]})", "gravity", "3 numbers"},
        {R"({"gravity": [0, -9.81, 0], "drag": 1})", "drag", "unknown key"},
        {R"({"ignoreCollisions": {"Vehicle": ["Water",]}})", "line 1, column 43", "not valid JSON"},
    };
    for (const Case& c : cases) {
        const auto problems = problemsOf(c.text);
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_EQ(problems[0].file, file.string());
        EXPECT_EQ(problems[0].where, c.where) << c.text;
        EXPECT_NE(problems[0].reason.find(c.reason), std::string::npos) << problems[0].reason;
    }
    EXPECT_TRUE(rt.layers().collides(8, 4)) << "a broken file changes nothing";
    fs::remove(file);
    EXPECT_THROW(loadPhysicsSettings(rt, file), SceneError) << "a missing file";
}

}  // namespace
}  // namespace offroad
