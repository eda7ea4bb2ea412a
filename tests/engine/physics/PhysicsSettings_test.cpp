/*
 * Writes small JSON texts to a temporary path, loads them into a Runtime with loadPhysicsSettings
 * and reads the outcome back from the layer matrix and the PhysicsWorld service. The fixture owns
 * the runtime and the path, and problemsOf turns the SceneError of a failed load into its list of
 * problems, so that a table of broken texts can be compared by place and reason. One test loads
 * the settings in the content directory instead, so it depends on the values in that file as well
 * as on the loader.
 */
#include "engine/physics/PhysicsSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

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
    // The name has to be there before a load: the texts say "Vehicle", and a layer name the
    // runtime does not know is reported as a problem.
    PhysicsSettingsTest() { rt.layers().setName(8, "Vehicle"); }
    // Removing a path that is not there is no error, so tests that never wrote the file need no
    // special case.
    ~PhysicsSettingsTest() override { fs::remove(file); }

    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the loader opens it. A second write replaces the first.
    void write(const std::string& text) { std::ofstream(file) << text; }

    // An empty list means the load went through. Calls within a test share rt, so whatever a
    // successful load sets stays for the next call.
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
    // One file per test and process: CTest runs the tests of this fixture side by side, and
    // other builds on the machine run them too.
    fs::path file = fs::temp_directory_path() /
                    ("offroad_physics_settings_" +
                     std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                     "_" + std::to_string(::getpid()) + ".json");
};

TEST_F(PhysicsSettingsTest, TheMatrixKeepsListedLayersApartAndGravityApplies) {
    rt.layers().setCollides(0, 1, false);  // left from before: a load starts from scratch
    write(
        R"({"gravity": [0, -20, 0], "ignoreCollisions": {"Vehicle": ["Water", 5], "UI": ["UI"]}})");
    loadPhysicsSettings(rt, file);
    // Layers may be given by name or by index. "Water" is 4 and "UI" is 5 here, so the Vehicle
    // list parts 8 from 4 and 5, and UI listed under itself parts 5 from 5.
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
    // The surfaces a vehicle meets differ in grip and in how hard they hold a rolling wheel.
    const SurfaceTable& surfaces = rt.service<PhysicsWorld>().surfaces();
    for (const char* name : {"dirt", "grass", "mud", "rock", "sand", "wet"})
        EXPECT_TRUE(surfaces.contains(name)) << name;
    const Surface& mud = surfaces.at(surfaces.forTerrainLayer(0));
    EXPECT_EQ(mud.name, "mud") << "the levels paint mud as the terrain's first layer";
    // Only the order of the values is checked, so the numbers can be tuned as long as mud grips
    // less than dirt and sand holds a wheel more than rock.
    EXPECT_LT(mud.grip, surfaces.at(surfaces.find("dirt")).grip);
    EXPECT_GT(surfaces.at(surfaces.find("sand")).rollingResistance,
              surfaces.at(surfaces.find("rock")).rollingResistance);
}

TEST_F(PhysicsSettingsTest, SurfacesAndTerrainLayersLoadInAnyOrder) {
    write(R"({"terrainLayers": ["mud", "rock", "ice"],
              "surfaces": {"mud": {"grip": 0.5, "rollingResistance": 0.1},
                           "rock": {"grip": 1.1}, "ice": {"grip": 0.1}}})");
    loadPhysicsSettings(rt, file);
    const SurfaceTable& surfaces = rt.service<PhysicsWorld>().surfaces();
    struct Case {
        int layer;
        const char* surface;
        float grip;
        float rollingResistance;
    } cases[] = {{0, "mud", 0.5f, 0.1f},
                 {1, "rock", 1.1f, 0.0f},
                 {2, "ice", 0.1f, 0.0f},
                 {3, "default", 1.0f, 0.0f},
                 {-1, "default", 1.0f, 0.0f}};
    // The place in terrainLayers is the layer number, so "ice" is 2. Layers 3 and -1 lie just past
    // either end of the list and must give the default surface. Rock and ice leave out
    // rollingResistance and get 0.
    for (const Case& c : cases) {
        const Surface& s = surfaces.at(surfaces.forTerrainLayer(c.layer));
        EXPECT_EQ(s.name, c.surface) << c.layer;
        EXPECT_FLOAT_EQ(s.grip, c.grip) << c.layer;
        EXPECT_FLOAT_EQ(s.rollingResistance, c.rollingResistance) << c.layer;
    }
    EXPECT_EQ(surfaces.at(surfaces.find("lava")).name, "default") << "unknown is the default";
}

TEST_F(PhysicsSettingsTest, ProblemsNameTheFileAndThePlace) {
    // The place must match exactly, the reason only has to contain the fragment. In the malformed
    // text, column 43 is the closing bracket after the trailing comma.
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
        {R"({"surfaces": {"sand": {"grip": -1}}})", "surfaces.sand.grip", "0 or more"},
        {R"({"surfaces": {"sand": {"grip": 0.6, "colour": 1}}})", "surfaces.sand.colour",
         "unknown key"},
        {R"({"surfaces": {"sand": 0.6}})", "surfaces.sand", "grip and rollingResistance"},
        {R"({"surfaces": {"mud": {}}, "terrainLayers": ["mud", "lava"]})", "terrainLayers[1]",
         "unknown surface \"lava\""},
        {R"({"terrainLayers": "mud"})", "terrainLayers", "array of surface names"},
    };
    for (const Case& c : cases) {
        const auto problems = problemsOf(c.text);
        // Stops the test on a wrong count, because problems[0] is read next.
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_EQ(problems[0].file, file.string());
        EXPECT_EQ(problems[0].where, c.where) << c.text;
        EXPECT_NE(problems[0].reason.find(c.reason), std::string::npos) << problems[0].reason;
    }
    EXPECT_TRUE(rt.layers().collides(8, 4)) << "a broken file changes nothing";
    // The last case left its text at this path, so it has to go before the path can stand for a
    // missing file.
    fs::remove(file);
    EXPECT_THROW(loadPhysicsSettings(rt, file), SceneError) << "a missing file";
}

}  // namespace
}  // namespace offroad
