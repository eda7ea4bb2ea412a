/*
 * Feeds small JSON scenes to SceneLoader and checks either the objects that appear in the Runtime
 * or the text of the SceneError thrown. The loader tests go through load(), which hands the text
 * over directly, while the last test reads a build list from disk through rt.scenes(). Tests that
 * use included files write them to a temporary directory first and pass that directory as the
 * root. Shouter and its codec add a list field and a throwing field for the error table.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"
#include "support/Recorder.h"

namespace offroad {
namespace {

using test::Recorder;

// Reads a field with a codec of its own that trusts the JSON library to check the type.
struct Loudness {
    float value = 0.0f;
};

// Gives the error table two kinds of field to break: a list, whose problems must carry an element
// index such as words[1], and a field whose codec throws instead of reporting.
class Shouter : public Component {
    OFFROAD_COMPONENT(Shouter)
  public:
    std::vector<std::string> words;
    Loudness loudness;
};

}  // namespace

// An explicit specialization cannot be declared inside an unnamed namespace, so that namespace is
// closed here and reopened below. It also has to come before the registration, which is the first
// code to use the codec for this field.
template <>
struct FieldCodec<Loudness> {
    static void read(Loudness& m, const nlohmann::json& j, FieldReadContext&) {
        // For a string, get throws the JSON library's type error, and nothing here catches it. The
        // loader must turn it into an ordinary problem at the field's path.
        m.value = j.get<float>();
    }
    static nlohmann::json write(const Loudness& m) { return m.value; }
    // The remap goes unused because a plain number holds no reference to another object.
    static void copy(const Loudness& src, Loudness& dst, const ObjectRemap&) { dst = src; }
};

namespace {

OFFROAD_REGISTER(Shouter, Component) {
    OFFROAD_FIELD(words);
    OFFROAD_FIELD(loudness);
}

// Returns the roots built from "objects"; templates are not among them. The name "scene.json" is
// only the label that problems start with, and the default root is enough for texts without
// includes.
std::vector<GameObject*> load(Runtime& rt, const std::string& text,
                              const std::filesystem::path& root = ".") {
    return SceneLoader(rt, root).loadText(text, "scene.json");
}

TEST(SceneLoader, BuildsObjectsComponentsAndResolvesPathsAfterTheLoad) {
    Runtime rt;
    // The scene gives its layer by name, so the name must be set before the load. Otherwise
    // "Vehicle" would be an unknown layer, like "Nowhere" in the error table.
    rt.layers().setName(8, "Vehicle");
    // A points at "B/Inner", which stands later in the list, so its references can only be
    // resolved once all objects exist. B is inactive, and paths through it must still resolve.
    auto roots = load(rt, R"({
        "name": "S",
        "objects": [
          { "name": "A", "tag": "Player", "layer": "Vehicle", "position": [1, 2, 3], "rotation": [0, 90, 0],
            "components": [ { "type": "Recorder", "pings": 4, "target": "B/Inner", "peer": "B/Inner" } ] },
          { "name": "B", "active": false, "children": [ { "name": "Inner", "components": [ { "type": "Recorder" } ] } ] }
        ],
        "templates": [ { "name": "Shot", "components": [ { "type": "Recorder", "target": "@Shot" } ] } ]
    })");
    ASSERT_EQ(roots.size(), 2u);
    GameObject& a = *roots[0];
    EXPECT_EQ(a.tag(), "Player");
    EXPECT_EQ(a.layer(), 8);
    EXPECT_NEAR(a.transform().eulerAngles().y, 90.0f, 1e-3);
    auto* r = a.getComponent<Recorder>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->pings, 4);
    ASSERT_TRUE(r->target);
    EXPECT_EQ(r->target->name(), "Inner");
    // Both fields hold the same path, but target resolves to the object and peer to the Recorder
    // on it.
    EXPECT_EQ(r->peer.get(), r->target->getComponent<Recorder>());
    EXPECT_FALSE(roots[1]->activeSelf());
    GameObject* shot = rt.findTemplate("Shot");
    ASSERT_NE(shot, nullptr);
    // The "@" form names a template, here the very one that holds the component.
    EXPECT_EQ(shot->getComponent<Recorder>()->target.get(), shot);
}

TEST(SceneLoader, EveryKindOfProblemNamesFilePathAndReason) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each expected text gives file, path and reason. For the syntax error, the second line has
    // two spaces, the brace in column 3, the name in 4 to 9, "A" in 12 to 14 and the comma in 15,
    // so the unexpected closing brace is at column 16. A fault inside an included file carries
    // that file's name and a path starting at its own top, while a bad override is charged to the
    // scene.
    const Case cases[] = {
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Nope"} ]} ]})",
         "scene.json: objects[0].components[0].type: unknown component \"Nope\""},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Recorder", "speed": 1} ]} ]})",
         "scene.json: objects[0].components[0].speed: unknown field \"speed\" of Recorder"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Recorder", "pings": "many"} ]} ]})",
         "scene.json: objects[0].components[0].pings: expected an integer, got string"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Recorder", "target": "Ghost/Arm"} ]} ]})",
         "scene.json: objects[0].components[0].target: missing reference \"Ghost/Arm\""},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Recorder", "peer": "A"} ]}, {"name": "B", "position": [1, 2]} ]})",
         "scene.json: objects[1].position: expected an array of 3 numbers"},
        {R"({"objects": [ {"name": "A", "layer": "Nowhere"} ]})",
         "scene.json: objects[0].layer: unknown layer \"Nowhere\""},
        {R"({"objects": [ {"name": "A", "colour": 1} ]})",
         "scene.json: objects[0].colour: unknown key \"colour\""},
        {"{\"objects\": [\n  {\"name\": \"A\",}\n]}",
         "scene.json: line 2, column 16: not valid JSON: syntax error while parsing object key"},
        // A value of the wrong type at each level of nesting.
        {R"({"name": 5, "objects": [ {"name": "A"} ]})", "scene.json: name: expected a string"},
        {R"({"objects": [ {"name": 5} ]})",
         "scene.json: objects[0].name: expected a string, got number"},
        {R"({"objects": [ {"name": "A", "children": [ {"name": "B", "tag": 3} ]} ]})",
         "scene.json: objects[0].children[0].tag: expected a string, got number"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Recorder", "enabled": "yes"} ]} ]})",
         "scene.json: objects[0].components[0].enabled: expected a boolean, got string"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Button", "onClick": [ {"target": "A", "message": 5} ]} ]} ]})",
         "scene.json: objects[0].components[0].onClick[0].message: an action needs a \"message\" "
         "text"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Shouter", "words": [ "hi", 4 ]} ]} ]})",
         "scene.json: objects[0].components[0].words[1]: expected a string, got number"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Recorder", "pings": 99999999999} ]} ]})",
         "scene.json: objects[0].components[0].pings: the number 99999999999 is out of range"},
        // A codec that lets the JSON library throw is still a problem at its field.
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Shouter", "loudness": "loud"} ]} ]})",
         "scene.json: objects[0].components[0].loudness: type must be number, but is string"},
        // In an included file, and in what a scene overrides of it.
        {R"({"objects": [ {"include": "prefabs/Named.json"} ]})",
         "prefabs/Named.json: name: expected a string, got number"},
        {R"({"objects": [ {"include": "prefabs/Car.json", "name": 5} ]})",
         "scene.json: objects[0].name: expected a string, got number"},
        {R"({"objects": [ {"include": "prefabs/Car.json", "scale": "big"} ]})",
         "scene.json: objects[0].scale: expected an array of 3 numbers"},
    };
    // The process id keeps test processes running at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("offroad-bad-content-test-" + std::to_string(::getpid()));
    // An ofstream does not create missing directories, so both levels must exist before the files
    // are written.
    std::filesystem::create_directories(dir / "prefabs");
    std::ofstream(dir / "prefabs/Named.json") << R"({"name": 5})";
    // This car is also called A, so the find after each case would notice one left behind by a bad
    // override. Each temporary stream closes at the end of its statement, so the file is complete
    // before it is loaded.
    std::ofstream(dir / "prefabs/Car.json") << R"({"name": "A"})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new Runtime for each case keeps objects from one case out of the next one's search.
        Runtime rt;
        try {
            load(rt, c.text, dir);
            // Records the failure without leaving the test, so the remaining cases and the removal
            // of the directory still run.
            ADD_FAILURE() << "loaded a broken scene";
        } catch (const SceneError& e) {
            // Looks for a part of the message, so the error may list other problems or add text
            // around this one.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        // The search comes after a frame, so it tests what remains once the runtime has stepped,
        // not just the moment of the throw.
        rt.frame(1.0f / 60);
        EXPECT_EQ(rt.find("A"), nullptr) << "nothing of a broken file stays";
    }
    std::filesystem::remove_all(dir);
}

TEST(SceneLoader, ReportsEveryProblemNotJustTheFirst) {
    Runtime rt;
    try {
        load(
            rt,
            R"({"objects": [ {"name": "A", "components": [ {"type": "Nope"}, {"type": "Recorder", "pings": true} ]} ]})");
        FAIL();
    } catch (const SceneError& e) {
        // One problem is the unknown component and the other the boolean given for pings, so
        // reading must go on past the first component.
        EXPECT_EQ(e.problems().size(), 2u);
    }
}

TEST(SceneLoader, IncludesAreBuiltWithOverridesAndProblemsNameTheIncludedFile) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("offroad-loader-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "prefabs");
    std::ofstream(dir / "prefabs/Car.json") << R"({"name": "Car", "tag": "Player",
        "children": [ {"name": "Wheel", "components": [ {"type": "Recorder", "pings": 2} ]} ]})";
    // A path of "." means the included object itself, and "./Arm/Hand" starts below it.
    std::ofstream(dir / "prefabs/Linked.json") << R"({"name": "Linked",
        "components": [ {"type": "Recorder", "target": "./Arm/Hand", "peer": "."} ],
        "children": [ {"name": "Arm", "children": [ {"name": "Hand"} ]} ]})";
    std::ofstream(dir / "prefabs/Bad.json")
        << R"({"name": "Bad", "components": [ {"type": "Recorder", "pings": 1.5} ]})";
    Runtime rt;
    auto roots = load(
        rt,
        R"({"objects": [ {"include": "prefabs/Car.json", "name": "Truck", "position": [0, 1, 0]} ]})",
        dir);
    ASSERT_EQ(roots.size(), 1u);
    // The scene's name replaces the file's, while the tag, which the scene leaves alone, comes
    // from the file. Child paths then start with the new name, as in "Truck/Wheel".
    EXPECT_EQ(roots[0]->name(), "Truck");
    EXPECT_EQ(roots[0]->tag(), "Player");
    EXPECT_NE(rt.find("Truck/Wheel"), nullptr);
    // Paths starting "./" start from the object the included file made, whatever it is called.
    auto linked = load(rt, R"({"objects": [ {"include": "prefabs/Linked.json", "name": "First"},
                                            {"include": "prefabs/Linked.json", "name": "Second"} ]})",
                       dir);
    ASSERT_EQ(linked.size(), 2u);
    for (GameObject* root : linked) {
        auto* r = root->getComponent<Recorder>();
        ASSERT_TRUE(r->target);
        // Both copies contain an Arm/Hand, so a search by those names alone could link Second to
        // First's hand. The full path shows that each copy found its own.
        EXPECT_EQ(r->target->path(), root->name() + "/Arm/Hand");
        EXPECT_EQ(r->peer.get(), r);
    }
    try {
        load(rt, R"({"objects": [ {"include": "prefabs/Bad.json"} ]})", dir);
        FAIL();
    } catch (const SceneError& e) {
        // The fraction 1.5 is refused rather than cut to 1. The path starts at components[0],
        // without objects[0], because it is counted from the top of the included file.
        EXPECT_NE(std::string(e.what()).find(
                      "prefabs/Bad.json: components[0].pings: expected an integer"),
                  std::string::npos)
            << e.what();
    }
    std::filesystem::remove_all(dir);
}

TEST(BuildList, DuplicateBuildIndexIsAnError) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("offroad-build-test-" + std::to_string(::getpid()) + ".json");
    // Both entries claim index 0. The problem is placed at the second one, scenes[1], and names
    // the first holder, A. Neither a.json nor b.json is written here.
    std::ofstream(file) << R"({"scenes": [ {"name": "A", "file": "a.json", "buildIndex": 0},
                                           {"name": "B", "file": "b.json", "buildIndex": 0} ]})";
    Runtime rt;
    try {
        rt.scenes().loadBuildList(file);
        FAIL();
    } catch (const SceneError& e) {
        EXPECT_NE(
            std::string(e.what()).find("scenes[1].buildIndex: duplicate build index 0 (also A)"),
            std::string::npos)
            << e.what();
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace offroad
