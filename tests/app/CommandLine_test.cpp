#include "app/CommandLine.h"
#include "game/ui/LangCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace offroad {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

Outcome offroad(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"offroad"};
    for (const auto& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int code = runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A content folder of its own for each test: a start-up scene whose probe loads "Menu" after
// half a second of game time, and the menu.
class CommandLineTest : public ::testing::Test {
  protected:
    CommandLineTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(::testing::TempDir()) /
               (std::string("offroad_cli_") + info->test_suite_name() + "_" + info->name());
        fs::remove_all(root);
        write("build.json", R"({ "scenes": [
            { "name": "Startup", "file": "scenes/Startup.json", "buildIndex": 0 },
            { "name": "Menu", "file": "scenes/Menu.json", "buildIndex": 8 } ] })");
        write("scenes/Startup.json",
              R"({ "name": "Startup", "objects": [ { "name": "Canvas", "components": [
            { "type": "ScriptProbe", "LoadScene": "Menu", "LoadAfter": 0.5 } ] } ] })");
        write("scenes/Menu.json", R"({ "name": "Menu", "objects": [ { "name": "Menu" } ] })");
        std::string lang = "<lang><English>";
        for (const std::string& key : keysSentByCode())
            lang += "<s name=\"" + key + "\">text</s>";
        write("lang.xml", lang + "</English></lang>");
    }

    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }

    // `offroad run --content ROOT --fresh ARGS...`
    Outcome run(std::vector<std::string> args) {
        args.insert(args.begin(), {"run", "--content", root.string(), "--fresh"});
        return offroad(args);
    }

    fs::path root;
};

TEST_F(CommandLineTest, RunPlaysTheStartSceneAndPrintsTheEventLog) {
    const Outcome o = run({"--seconds", "1"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(has(o.out,
                    "[   0.000] run: start scene Startup, frame time 0.016666668 s, seed 1, "
                    "preferences fresh\n"))
        << o.out;
    EXPECT_TRUE(has(o.out, "[   0.000] scene: loaded Startup (build index 0)\n")) << o.out;
    EXPECT_TRUE(has(o.out, "] scene: loaded Menu (build index 8)\n")) << o.out;
    EXPECT_TRUE(has(o.out, "] run: ended after 60 frames, 1.000 s of game time, 0 engine errors\n"))
        << o.out;
    EXPECT_EQ(o.err, "");
}

TEST_F(CommandLineTest, RunWithoutArgumentsPlaysTenSeconds) {
    const Outcome o = run({});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(has(o.out, "run: ended after 600 frames")) << o.out;
}

TEST_F(CommandLineTest, RunPrintsTheSameLogEveryTime) {
    const std::vector<std::string> args = {"--frames", "90", "--frame-time", "0.02", "--seed", "7"};
    const Outcome first = run(args);
    EXPECT_EQ(first.code, 0);
    EXPECT_TRUE(has(first.out, "frame time 0.02 s, seed 7"));
    EXPECT_TRUE(has(first.out, "run: ended after 90 frames, 1.800 s"));
    EXPECT_EQ(run(args).out, first.out);
}

// The real game, physics and all: a truck driven through a level, twice, with one seed and frame
// time, ends in the same place at the same speed, to the last digit the log prints.
TEST(Determinism, ARealLevelDrivenTwicePrintsTheSameLog) {
    const fs::path script = fs::path(::testing::TempDir()) / "offroad_determinism.play";
    std::ofstream(script) << R"(set pref result_gdpr int 1
set pref LoadLevel int 2
set pref LevelState int 0
wait until scene Menu timeout 5
send MenuCamera Show
wait until scene Level2 timeout 10
hold control GasP 4
print position Vehicle0
print rotation Vehicle0
print Vehicle0:VehicleController.speed
print Vehicle0:VehicleController.engineRpm
)";
    const std::vector<std::string> args = {"run", "--fresh",  "--seed",
                                           "5",   "--script", script.string()};
    const Outcome first = offroad(args);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(has(first.out, "position Vehicle0 = [")) << first.out;
    EXPECT_EQ(offroad(args).out, first.out);
}

TEST_F(CommandLineTest, RunStartsInAChosenScene) {
    EXPECT_TRUE(has(run({"--frames", "1", "--scene", "Menu"}).out,
                    "[   0.000] scene: loaded Menu (build index 8)"));
    EXPECT_TRUE(has(run({"--frames", "1", "--build-index", "8"}).out,
                    "[   0.000] scene: loaded Menu (build index 8)"));
}

TEST_F(CommandLineTest, RunTellsTheGameTheDeviceItPretends) {
    const Outcome o = run({"--frames", "1", "--memory", "1024", "--cores", "2", "--language",
                           "Turkish", "--screen", "1280x720", "--graphics-memory", "256"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(has(
        o.out, "device: 1024 MB memory, 256 MB graphics memory, 2 cores, Turkish, screen 1280x720"))
        << o.out;
}

TEST_F(CommandLineTest, ExitCodesSayWhatWentWrong) {
    write("broken/build.json", R"({ "scenes": [ { "name": "Startup" } ] })");
    write("badstart/build.json",
          R"({ "scenes": [ { "name": "Startup", "file": "missing.json", "buildIndex": 0 } ] })");
    write("badphysics/build.json",
          R"({ "scenes": [ { "name": "Startup", "file": "s.json", "buildIndex": 0 } ] })");
    write("badphysics/settings/Physics.json", R"({ "gravity": "down" })");
    const std::string content = root.string();
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* err;
    };
    const Case cases[] = {
        {{}, 2, "name a command: run, play, check or prefs"},
        {{"fly"}, 2, "not expected: fly"},
        {{"prefs"}, 2, "name what to do"},
        {{"run", "--content", content, "--fresh", "--scene", "Nowhere"},
         2,
         "the build has no scene named \"Nowhere\""},
        {{"run", "--content", content, "--fresh", "--build-index", "3"},
         2,
         "the build has no scene with build index 3"},
        {{"run", "--content", content, "--fresh", "--frames", "0"}, 2, "--frames"},
        {{"run", "--content", content, "--fresh", "--frame-time", "-1"}, 2, "--frame-time"},
        {{"run", "--content", content, "--fresh", "--screen", "wide"}, 2, "expected WIDTHxHEIGHT"},
        {{"run", "--content", content, "--fresh", "--seconds", "1", "--frames", "2"},
         2,
         "excludes"},
        {{"run", "--content", content, "--fresh", "--prefs", "p.db"}, 2, "excludes"},
        {{"run", "--content", content, "--fresh", "--scene", "Menu", "--build-index", "8"},
         2,
         "excludes"},
        {{"run", "--content", content + "/nowhere", "--fresh"}, 2, "--content"},
        {{"run", "--content", content, "--fresh", "--script", content + "/none.play"},
         2,
         "--script"},
        {{"run", "--content", content + "/broken", "--fresh"},
         3,
         "a scene needs a \"name\" and a \"file\""},
        {{"run", "--content", content + "/badstart", "--fresh"},
         3,
         "the scene \"Startup\" failed to load"},
        {{"run", "--content", content + "/badphysics", "--fresh"}, 3, "Physics.json: gravity"},
        {{"run", "--content", content, "--prefs", content + "/build.json/prefs.db", "--frames",
          "1"},
         4,
         "offroad: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome o = offroad(c.args);
        EXPECT_EQ(o.code, c.code) << o.err;
        EXPECT_TRUE(has(o.err, c.err)) << o.err;
    }
}

TEST_F(CommandLineTest, HelpDocumentsCommandsScriptsAndExitCodes) {
    const Outcome top = offroad({"--help"});
    EXPECT_EQ(top.code, 0);
    for (const char* part : {"run", "check", "prefs", "Exit codes:", "3  content"}) {
        EXPECT_TRUE(has(top.out, part)) << part;
    }
    const Outcome run = offroad({"run", "--help"});
    EXPECT_EQ(run.code, 0);
    for (const char* part :
         {"--script", "--fresh", "--prefs", "--memory", "--screen", "--seed", "--frame-time",
          "Playtest scripts", "wait until CONDITION", "expect CONDITION"}) {
        EXPECT_TRUE(has(run.out, part)) << part;
    }
}

TEST_F(CommandLineTest, RunPlaysAScript) {
    write("pass.play",
          "# waits for the menu\n"
          "wait until scene Menu timeout 5\n"
          "print scene\n"
          "expect errors == 0\n");
    const Outcome o = run({"--script", (root / "pass.play").string()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(has(o.out, "] script: line 3: scene = \"Menu\"\n")) << o.out;
    EXPECT_TRUE(has(o.out, "run: ended after 30 frames")) << o.out;
}

TEST_F(CommandLineTest, AFailedScriptNamesItsLineAndEndsWithOne) {
    const std::string script = (root / "fail.play").string();
    write("fail.play", "wait 2 frames\nexpect scene == Menu\nwait 1s\n");
    const Outcome o = run({"--script", script});
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(has(o.err, "playtest failed: " + script +
                               ":2: expect scene == Menu: expected scene == Menu; saw \"Startup\""))
        << o.err;
    EXPECT_TRUE(has(o.out, "run: ended after 2 frames")) << o.out;
}

TEST_F(CommandLineTest, ABadScriptIsAUsageErrorBeforeAnythingRuns) {
    const std::string script = (root / "bad.play").string();
    write("bad.play", "wait 1\nwiat 2\n");
    const Outcome o = run({"--script", script});
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(
        o.err,
        script +
            ":2: unknown command \"wiat\"; expected wait, click, press, release, hold, tap, send, "
            "set, delete, relaunch, expect, print or screenshot\n");
    EXPECT_EQ(o.out, "");
}

TEST_F(CommandLineTest, ARunLimitStopsAScript) {
    write("long.play", "wait 5s\n");
    const Outcome o = run({"--script", (root / "long.play").string(), "--seconds", "1"});
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(has(o.err, "the run limit of 1 s was reached")) << o.err;
}

TEST_F(CommandLineTest, RunKeepsPreferencesInTheGivenFile) {
    const std::string prefs = (root / "store" / "prefs.db").string();
    write("set.play", "set pref LoadLevel int 2\nset pref Sens float 1.5\n");
    const Outcome first = offroad({"run", "--content", root.string(), "--prefs", prefs, "--script",
                                   (root / "set.play").string()});
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(has(first.out, "prefs: set LoadLevel = 2")) << first.out;
    EXPECT_TRUE(has(first.out, "preferences " + prefs)) << first.out;

    write("check.play", "expect pref LoadLevel == 2\nexpect pref Sens == 1.5\n");
    const Outcome second = offroad({"run", "--content", root.string(), "--prefs", prefs, "--script",
                                    (root / "check.play").string()});
    EXPECT_EQ(second.code, 0) << second.err;
}

TEST_F(CommandLineTest, RunKeepsWhatTheGameWritesAsItShutsDown) {
    write("scenes/Menu.json", R"({ "name": "Menu", "objects": [ { "name": "Menu", "components": [
        { "type": "ScriptProbe", "SaveOnDestroy": true } ] } ] })");
    const std::string prefs = (root / "prefs.db").string();
    const Outcome o = offroad(
        {"run", "--content", root.string(), "--prefs", prefs, "--scene", "Menu", "--frames", "2"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(offroad({"prefs", "--prefs", prefs, "get", "ProbeGone"}).out, "1\n");
}

TEST_F(CommandLineTest, AScriptSetsTheConditionsItPlaysOn) {
    const std::string script = (root / "turkish.play").string();
    write("turkish.play",
          "#! --language Turkish --seed 7 --frame-time 0.02\n"
          "wait 1 frame\n");
    const Outcome own = run({"--script", script});
    EXPECT_EQ(own.code, 0) << own.err;
    EXPECT_TRUE(has(own.out,
                    "[   0.000] run: the script sets --language Turkish --seed 7 "
                    "--frame-time 0.02\n"))
        << own.out;
    EXPECT_TRUE(has(own.out, "frame time 0.02 s, seed 7, preferences fresh")) << own.out;
    EXPECT_TRUE(has(own.out, "8 cores, Turkish, screen")) << own.out;
    EXPECT_TRUE(has(own.out, "[   0.020] run: ended after 1 frames")) << own.out;

    // What the command line says itself comes first.
    const Outcome given = run({"--script", script, "--seed", "9", "--language", "English"});
    EXPECT_EQ(given.code, 0) << given.err;
    EXPECT_TRUE(has(given.out, "frame time 0.02 s, seed 9")) << given.out;
    EXPECT_TRUE(has(given.out, "cores, English, screen")) << given.out;
}

TEST_F(CommandLineTest, AScriptCannotPickItsStoreOrScene) {
    const std::string script = (root / "sneaky.play").string();
    write("sneaky.play", "# plays in the menu\n#! --scene Menu\nwait 1 frame\n");
    const Outcome o = run({"--script", script});
    EXPECT_EQ(o.code, 2);
    EXPECT_TRUE(has(o.err, script + ":2: --scene cannot be set by a script")) << o.err;
    EXPECT_EQ(o.out, "");
}

TEST_F(CommandLineTest, RelaunchStartsAgainOnTheSameStore) {
    write("relaunch.play",
          "set pref Kept int 5\n"
          "set field Canvas:ScriptProbe.SaveOnDestroy true\n"
          "wait 10 frames\n"
          "relaunch\n"
          "expect scene Startup\n"
          "expect pref Kept == 5\n"
          "expect pref ProbeGone == 1\n"
          "expect timesLogged \"loaded Startup\" == 2\n"
          "wait 5 frames\n");
    const std::string script = (root / "relaunch.play").string();
    const std::string prefs = (root / "prefs.db").string();
    for (const auto& store :
         std::vector<std::vector<std::string>>{{"--fresh"}, {"--prefs", prefs}}) {
        SCOPED_TRACE(store.front());
        std::vector<std::string> args = {"run", "--content", root.string(), "--script", script};
        args.insert(args.end(), store.begin(), store.end());
        const Outcome o = offroad(args);
        EXPECT_EQ(o.code, 0) << o.err;
        const auto first = o.out.find("run: start scene Startup");
        ASSERT_NE(first, std::string::npos) << o.out;
        EXPECT_NE(o.out.find("run: start scene Startup", first + 1), std::string::npos) << o.out;
        EXPECT_TRUE(has(o.out, "run: ended after 15 frames, 0.250 s of game time")) << o.out;
    }
    EXPECT_EQ(offroad({"prefs", "--prefs", prefs, "get", "Kept"}).out, "5\n");
}

TEST_F(CommandLineTest, CheckPassesSoundContent) {
    const Outcome o = offroad({"check", "--content", root.string()});
    EXPECT_EQ(o.code, 0) << o.out;
    EXPECT_TRUE(has(o.out, "check (json, scenes, settings, localisation): " + root.string() +
                               " is sound, 0 warnings"))
        << o.out;
}

TEST_F(CommandLineTest, CheckListsEveryProblemOnce) {
    write("scenes/Menu.json", R"({ "name": "Menu", "objects": [ { "name": "Menu",
        "components": [ { "type": "NoSuchComponent" } ] } ] })");
    write("scenes/Startup.json", R"({ "name": "Startup", "objects": [ )");
    write("prefabs/Loose.json", R"({ "name": 3, })");
    write("scenes/Extra.json", R"({ "name": "Extra", "objects": [ { "name": "Probe", "components": [
        { "type": "ScriptProbe", "FailOnStart": true, "Level": "high" } ] } ] })");
    const Outcome o = offroad({"check", "--content", root.string()});
    EXPECT_EQ(o.code, 1);
    const std::string menu = (root / "scenes/Menu.json").string();
    EXPECT_TRUE(has(o.out, menu + ": objects[0].components[0]")) << o.out;
    EXPECT_TRUE(has(o.out, "NoSuchComponent")) << o.out;
    EXPECT_TRUE(has(o.out, (root / "prefabs/Loose.json").string() + ": ")) << o.out;
    // The extra scene is not in the build, but its bad field is found all the same.
    EXPECT_TRUE(
        has(o.out, "warning: " + (root / "scenes/Extra.json").string() + ": not in the build list"))
        << o.out;
    EXPECT_TRUE(
        has(o.out, (root / "scenes/Extra.json").string() + ": objects[0].components[0].Level"))
        << o.out;
    const std::string startup = (root / "scenes/Startup.json").string() + ": ";
    const auto first = o.out.find(startup);
    ASSERT_NE(first, std::string::npos) << o.out;
    EXPECT_EQ(o.out.find(startup, first + 1), std::string::npos) << "reported twice:\n" << o.out;
    EXPECT_TRUE(has(o.out, " problems and 1 warnings in " + root.string())) << o.out;
}

TEST_F(CommandLineTest, CheckWarnsButPassesWhenAComponentFailsAsItsSceneWakesAlone) {
    write("scenes/Menu.json", R"({ "name": "Menu", "objects": [ { "name": "Menu",
        "components": [ { "type": "ScriptProbe", "FailOnAwake": true } ] } ] })");
    const Outcome o = offroad({"check", "--content", root.string()});
    EXPECT_EQ(o.code, 0) << o.out;
    EXPECT_TRUE(
        has(o.out, "warning: " + (root / "scenes/Menu.json").string() +
                       ": logged while loading: Menu (ScriptProbe) awake: probe failed on purpose"))
        << o.out;
    EXPECT_TRUE(has(o.out, "is sound, 1 warnings")) << o.out;
}

TEST_F(CommandLineTest, CheckFindsKeysTheLocalisationLacks) {
    write("scenes/Menu.json", R"({ "name": "Menu", "objects": [ { "name": "Hint",
        "components": [ { "type": "TextTrigger", "s": "tutoNowhere" } ] } ],
        "templates": [ { "name": "Spawned", "children": [ { "name": "Zone",
        "components": [ { "type": "TextTrigger", "s": "tutoSpawned" } ] } ] } ] })");
    const Outcome o = offroad({"check", "--content", root.string()});
    EXPECT_EQ(o.code, 1) << o.out;
    EXPECT_TRUE(has(o.out, "key \"tutoNowhere\" is sent by the game but missing in English"))
        << o.out;
    EXPECT_TRUE(has(o.out, "key \"tutoSpawned\" is sent by the game but missing in English"))
        << "keys sent from templates count too: " << o.out;
}

TEST_F(CommandLineTest, CheckReadsTheEngineSettings) {
    write("settings/Physics.json",
          R"({ "gravity": [0, -9.81, 0], "ignoreCollisions": { "Nowhere": [] } })");
    const Outcome o = offroad({"check", "--content", root.string()});
    EXPECT_EQ(o.code, 1) << o.out;
    EXPECT_TRUE(has(o.out, (root / "settings/Physics.json").string() + ": ignoreCollisions"))
        << o.out;
}

TEST_F(CommandLineTest, PrefsListsGetsSetsDeletesAndResets) {
    const std::string file = (root / "prefs.db").string();
    auto prefs = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"prefs", "--prefs", file});
        return offroad(args);
    };
    struct Step {
        std::vector<std::string> args;
        int code;
        const char* out;
        const char* err;
    };
    const Step steps[] = {
        {{"list"}, 0, "", ""},
        {{"set", "LoadLevel", "int", "2"}, 0, "", ""},
        {{"set", "Sens", "float", "1.5"}, 0, "", ""},
        {{"set", "Offset", "int", "-3"}, 0, "", ""},
        {{"set", "Bad", "int", "2.5"}, 2, "", "expected a whole number"},
        {{"set", "Bad", "text", "2"}, 2, "", "expected the type int or float"},
        {{"get", "LoadLevel"}, 0, "2\n", ""},
        {{"get", "Sens"}, 0, "1.5\n", ""},
        {{"get", "Missing"}, 1, "", "Missing is not set"},
        {{"list"}, 0, "LoadLevel = 2 (int)\nOffset = -3 (int)\nSens = 1.5 (float)\n", ""},
        {{"delete", "LoadLevel"}, 0, "", ""},
        {{"delete", "LoadLevel"}, 1, "", "LoadLevel is not set"},
        {{"reset"}, 2, "", "add --yes"},
        {{"get", "Sens"}, 0, "1.5\n", ""},
        {{"reset", "--yes"}, 0, "", ""},
        {{"list"}, 0, "", ""},
        {{"get"}, 2, "", "key"},
        {{"rename", "A", "B"}, 2, "", "rename"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::PrintToString(s.args));
        const Outcome o = prefs(s.args);
        EXPECT_EQ(o.code, s.code) << o.err;
        EXPECT_EQ(o.out, s.out);
        EXPECT_TRUE(has(o.err, s.err)) << o.err;
    }
    // The option may follow the action too.
    EXPECT_EQ(offroad({"prefs", "list", "--prefs", file}).code, 0);
}

TEST_F(CommandLineTest, PrefsSaysWhenTheStoreCannotOpen) {
    const Outcome o =
        offroad({"prefs", "--prefs", (root / "build.json" / "prefs.db").string(), "list"});
    EXPECT_EQ(o.code, 4);
    EXPECT_TRUE(has(o.err, "offroad: ")) << o.err;
}

}  // namespace
}  // namespace offroad
