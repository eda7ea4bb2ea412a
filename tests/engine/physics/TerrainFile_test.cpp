/*
 * Covers terrain data from its encoded bytes up to a Terrain component in a loaded scene. The
 * first tests encode and decode in memory and check precision and error texts. The later ones use
 * a fixture with a temporary content folder, where a scene names its terrain file by a relative
 * path. Failures arrive as a SceneError whose first problem gives the file, the place and the
 * reason.
 */
#include "engine/physics/TerrainFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/physics/Terrain.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace offroad {
namespace {

namespace fs = std::filesystem;
using test::PhysicsTest;

TerrainData sample() {
    TerrainData d;
    d.size = {40, 12, 30};
    d.heights = TerrainGrid::filled(3, 2, 0.25f);
    // The grid is 3 wide, so index 4 is row 1, column 1: the middle of the far edge. Only this
    // sample is at full height, which lets a later test notice swapped axes.
    d.heights.values[4] = 1.0f;
    d.alphamap = {2, 1, 2, {1, 0, 0.5f, 0.5f}};
    return d;
}

std::string reasonOf(const std::string& bytes) {
    try {
        terrainfile::decode(bytes, "land.terrain");
    } catch (const SceneError& e) {
        EXPECT_EQ(e.problems().front().file, "land.terrain");
        return e.problems().front().reason;
    }
    // Returned when nothing was thrown, so input that is wrongly accepted fails the caller's
    // comparison with a readable word.
    return "decoded";
}

TEST(TerrainFile, KeepsWhatItStoresToItsPrecision) {
    const TerrainData d = sample();
    const TerrainData back = terrainfile::decode(terrainfile::encode(d), "land.terrain");
    EXPECT_EQ(back.size, d.size);
    ASSERT_EQ(back.heights.width, 3);
    ASSERT_EQ(back.heights.depth, 2);
    // Heights may be off by half of 1/65535 and weights by half of 1/255. A weight of 0.5 lies
    // exactly between two of those steps (127.5), so its limit is 0.51 to leave room for float
    // error.
    for (std::size_t i = 0; i < d.heights.values.size(); ++i)
        EXPECT_NEAR(back.heights.values[i], d.heights.values[i], 0.5f / 65535);
    EXPECT_EQ(back.alphamap.layers, 2);
    for (std::size_t i = 0; i < d.alphamap.weights.size(); ++i)
        EXPECT_NEAR(back.alphamap.weights[i], d.alphamap.weights[i], 0.51f / 255);
}

TEST(TerrainFile, NamesWhatIsWrongWithABrokenFile) {
    const std::string good = terrainfile::encode(sample());
    std::string version = good;
    version[4] = 9;
    std::string huge = good;
    // Both low bytes at 0xff make the width 65535 while the depth stays 2. The data is far too
    // short for that size, yet the size itself must be reported, so it has to be checked before
    // the samples are read.
    huge[20] = '\xff';  // the width's low byte, far past the largest side
    huge[21] = '\xff';
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "the file ends early"},
        {"another format", "PNG\x0d" + good.substr(4), "not a terrain file"},
        {"a later version", version, "terrain file version 9 is not known"},
        {"cut short", good.substr(0, good.size() - 3), "the file ends early"},
        {"a tail", good + "xx", "2 bytes follow the terrain data"},
        {"an absurd size", huge, "a height map of 65535 × 2 samples"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reason = reasonOf(c.bytes);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

// Gives each test a content folder of its own, named after the process so that test processes
// running side by side do not share files. It is removed again after the test.
class TerrainDataFieldTest : public PhysicsTest {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("offroad-terrain-" + std::to_string(::getpid()));
        fs::create_directories(root / "terrains");
        rt.scenes().setContentRoot(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // `data` is pasted in as raw JSON, so a path needs its own quotes and a test can also pass a
    // value of the wrong type, such as 7.
    void load(const std::string& data) {
        SceneLoader(rt, root).loadText(R"({"name": "S", "objects": [{"name": "Land", "components": [
                {"type": "Terrain", "data": )" +
                                           data + R"(}]}]})",
                                       "S.json");
    }

    fs::path root;
};

TEST_F(TerrainDataFieldTest, ASceneTakesItsTerrainFromTheGeneratedFile) {
    terrainfile::write(root / "terrains" / "Land.terrain", sample());
    load("\"terrains/Land.terrain\"");
    const Terrain& t = *rt.find("Land")->getComponent<Terrain>();
    EXPECT_EQ(t.size(), Vec3(40, 12, 30));
    EXPECT_EQ(t.heights().width, 3);
    EXPECT_EQ(t.alphamapLayers(), 2);
    EXPECT_EQ(t.source().file, "terrains/Land.terrain");
    // x = 20 is the middle of the 40 wide terrain and z = 30 its far edge, which is the raised
    // sample: 1.0 * 12 = 12.
    EXPECT_NEAR(t.sampleHeight({20, 0, 30}), 12, 1e-3);
}

// A terrain made without a file writes no file, and one read with none keeps its own heights.
TEST_F(TerrainDataFieldTest, ATerrainWithoutAFileReadsBackAsItWas) {
    Terrain& plain = rt.createObject("Plain").addComponent<Terrain>();
    EXPECT_EQ(plain.type().field("data")->write(plain), "");
    load("\"\"");
    const Terrain& t = *rt.find("Land")->getComponent<Terrain>();
    EXPECT_EQ(t.heights().width, 2);
    EXPECT_EQ(t.source().data, nullptr);
}

TEST_F(TerrainDataFieldTest, AMissingOrBrokenFileIsAProblemOfTheScene) {
    // Four bytes are enough to be recognised as a terrain file, so decoding fails later, for lack
    // of data. The unnamed stream closes at the end of this statement, so the bytes are on disk
    // before the scene loads.
    std::ofstream(root / "terrains" / "Broken.terrain") << "OTRN";
    const struct {
        const char* data;
        const char* reason;
    } cases[] = {
        {"\"terrains/Missing.terrain\"", "Missing.terrain: cannot read the terrain file"},
        {"\"terrains/Broken.terrain\"", "Broken.terrain: the file ends early"},
        {"7", "expected the path of a terrain file under the content folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        try {
            load(c.data);
            ADD_FAILURE() << "loaded";
        } catch (const SceneError& e) {
            const ContentProblem& p = e.problems().front();
            EXPECT_EQ(p.file, "S.json");
            // The problem is placed at the field in the scene that named the file, and the terrain
            // file itself appears only in the reason.
            EXPECT_EQ(p.where, "objects[0].components[0].data");
            EXPECT_NE(p.reason.find(c.reason), std::string::npos) << p.reason;
        }
    }
}

}  // namespace
}  // namespace offroad
