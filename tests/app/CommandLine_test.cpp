/*
 * Runs `offroad` commands by calling runCommandLine and judges them by exit code, standard output
 * and standard error. offroad() turns a list of arguments into one such call, and the fixture's
 * run() adds a small content folder and an empty preference store. The fixture builds that folder
 * afresh for each of its tests, which then overwrite single files to bring about the fault they
 * look for. Commands within a test share state through files there, such as a preference store, so
 * their order matters. A few tests play or check the game's own content instead. Expected frame
 * counts rest on the default frame time of 1/60 s.
 */
#include "app/CommandLine.h"
#include "app/TerrainContent.h"
#include "game/ui/LangCheck.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace offroad {
namespace {

namespace fs = std::filesystem;

// The result of one command. The code starts at -1, which lies outside the codes 0 to 4 expected
// below, so an Outcome that no command filled cannot pass for a result.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Calls the command line as a shell would, with the program name as the first argument, and
// collects both streams in memory. It adds no options of its own, so a test that needs a certain
// store or content folder has to name it.
Outcome offroad(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"offroad"};
    // argv borrows the characters of `args`, so `args` must stay unchanged until runCommandLine
    // returns.
    for (const auto& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int code = runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

// Looks for `part` anywhere in `text`. An empty part is found in every text, which lets the tables
// below write "" where a row has no message to look for.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A content folder of its own for each test: a start-up scene whose probe loads "Menu" after
// half a second of game time, and the menu.
class CommandLineTest : public ::testing::Test {
  protected:
    // The process id keeps runs of other builds on the same machine out of this folder.
    CommandLineTest() {
        // The suite and test name keep tests of one program apart. For RunPlaysAScript in process
        // 4711 the folder is "offroad_cli_CommandLineTest_RunPlaysAScript_4711" in the temporary
        // directory.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(::testing::TempDir()) /
               (std::string("offroad_cli_") + info->test_suite_name() + "_" + info->name() + "_" +
                std::to_string(getpid()));
        // Process ids come round again, so a run that died before its destructor may have left a
        // folder of the same name. Files from it would change what `check` counts.
        fs::remove_all(root);
        // The build indices 0 and 8 differ from the positions 0 and 1 in the list, so a lookup by
        // position would show up in the tests that ask for index 8 or for the unused index 3.
        write("build.json", R"({ "scenes": [
            { "name": "Startup", "file": "scenes/Startup.json", "buildIndex": 0 },
            { "name": "Menu", "file": "scenes/Menu.json", "buildIndex": 8 } ] })");
        // At the default 1/60 s a frame, half a second is 30 frames. Tests that need Startup still
        // loaded stay below that, and tests that need Menu wait for it.
        write("scenes/Startup.json",
              R"({ "name": "Startup", "objects": [ { "name": "Canvas", "components": [
            { "type": "ScriptProbe", "LoadScene": "Menu", "LoadAfter": 0.5 } ] } ] })");
        write("scenes/Menu.json", R"({ "name": "Menu", "objects": [ { "name": "Menu" } ] })");
        // The untouched folder has to pass `check` without a warning, settings included, so that a
        // problem seen in a test comes from the file the test changed.
        write("settings/OrvaneSettings.json", R"({
            "AdnetandroidInterstitialAdUnitId": "test/i", "AdnetandroidRewardedAdUnitId": "test/r",
            "AdnetandroidBannerAdUnitId": "test/b", "AdnetandroidAppopenAdUnitId": "test/a" })");
        // `check` reports a key that the code sends and English lacks. The entries are built from
        // keysSentByCode(), so a new key needs no change here.
        std::string lang = "<lang><English>";
        for (const std::string& key : keysSentByCode())
            lang += "<s name=\"" + key + "\">text</s>";
        write("lang.xml", lang + "</English></lang>");
    }

    // The overload with an error code keeps a failed removal from throwing out of the destructor,
    // which would end the whole test program.
    ~CommandLineTest() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Creates the folders on the way and replaces a file that is already there, which is how tests
    // swap a scene or setting of the constructor. The stream is a temporary, so the file is closed
    // and complete when the statement ends.
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }

    // `offroad run --content ROOT --fresh ARGS...`
    Outcome run(std::vector<std::string> args) {
        // The fixed options go in front of the test's own. Since `--fresh` excludes `--prefs`,
        // tests that keep a store between commands call offroad() directly.
        args.insert(args.begin(), {"run", "--content", root.string(), "--fresh"});
        return offroad(args);
    }

    fs::path root;
};

// One second at 1/60 s a frame makes the 60 frames of the last line, long enough for the probe to
// load the menu at half a second.
TEST_F(CommandLineTest, RunPlaysTheStartSceneAndPrintsTheEventLog) {
    const Outcome o = run({"--seconds", "1"});
    EXPECT_EQ(o.code, 0) << o.err;
    // 1/60 held as a float prints as 0.016666668. The seed 1 and this frame time are the defaults,
    // as the command names neither.
    EXPECT_TRUE(has(o.out,
                    "[   0.000] run: start scene Startup, frame time 0.016666668 s, seed 1, "
                    "preferences fresh\n"))
        << o.out;
    EXPECT_TRUE(has(o.out, "[   0.000] scene: loaded Startup (build index 0)\n")) << o.out;
    // The text starts at the closing bracket, which leaves the exact time stamp of this load open,
    // unlike that of the start scene above.
    EXPECT_TRUE(has(o.out, "] scene: loaded Menu (build index 8)\n")) << o.out;
    EXPECT_TRUE(has(o.out, "] run: ended after 60 frames, 1.000 s of game time, 0 engine errors\n"))
        << o.out;
    // The event log belongs on standard output alone. A run without trouble leaves standard error
    // empty.
    EXPECT_EQ(o.err, "");
}

// Without `--seconds`, `--frames` or a script the run lasts 10 s, which is 600 frames of 1/60 s.
TEST_F(CommandLineTest, RunWithoutArgumentsPlaysTenSeconds) {
    const Outcome o = run({});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(has(o.out, "run: ended after 600 frames")) << o.out;
}

// Compares two whole logs, so no line of the log may depend on the wall clock or on anything else
// that differs from one run to the next. 90 frames of 0.02 s give the 1.800 s.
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
    // A plain TEST has no content folder of its own, so the script goes straight into the
    // temporary directory.
    const fs::path script = fs::path(::testing::TempDir()) / "offroad_determinism.play";
    // The preferences are set before the menu is up, since they choose what it starts: level 2 in
    // state 0. The prints come after four seconds of throttle, when physics has had time to let
    // two runs drift apart.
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
    // No `--content` here, so the run takes the program's default content rather than the
    // fixture's two small scenes. The seed is fixed, and the frame time is the default in both
    // runs.
    const std::vector<std::string> args = {"run", "--fresh",  "--seed",
                                           "5",   "--script", script.string()};
    const Outcome first = offroad(args);
    // A fatal check: two runs that fail in the same way would also print equal logs, and the
    // comparison below would mean nothing.
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(has(first.out, "position Vehicle0 = [")) << first.out;
    EXPECT_EQ(offroad(args).out, first.out);
}

// Asks for the same scene by name and by build index. The stamp 0.000 shows that Menu was the
// first scene loaded, not reached through Startup, whose probe would need half a second.
TEST_F(CommandLineTest, RunStartsInAChosenScene) {
    EXPECT_TRUE(has(run({"--frames", "1", "--scene", "Menu"}).out,
                    "[   0.000] scene: loaded Menu (build index 8)"));
    EXPECT_TRUE(has(run({"--frames", "1", "--build-index", "8"}).out,
                    "[   0.000] scene: loaded Menu (build index 8)"));
}

// The values differ from the defaults where a default is seen below (a run without `--cores`
// reports 8), so the line can match only if the options reached the device.
TEST_F(CommandLineTest, RunTellsTheGameTheDeviceItPretends) {
    const Outcome o = run({"--frames", "1", "--memory", "1024", "--cores", "2", "--language",
                           "Turkish", "--screen", "1280x720", "--graphics-memory", "256"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(has(
        o.out, "device: 1024 MB memory, 256 MB graphics memory, 2 cores, Turkish, screen 1280x720"))
        << o.out;
}

// Covers the codes 2 to 4: 2 for a command line that cannot be obeyed, 3 for content that cannot
// be used, 4 for a preference store that cannot be opened. The codes 0 and 1 belong to the tests
// of runs, scripts and `check`.
TEST_F(CommandLineTest, ExitCodesSayWhatWentWrong) {
    // An entry with a name but no file: the build list itself is at fault, before a scene is
    // opened.
    write("broken/build.json", R"({ "scenes": [ { "name": "Startup" } ] })");
    // Here the entry is well formed and the file it names does not exist, so the fault comes up
    // when the start scene loads.
    write("badstart/build.json",
          R"({ "scenes": [ { "name": "Startup", "file": "missing.json", "buildIndex": 0 } ] })");
    // s.json is not written in this folder. The row still expects the message about gravity, so
    // the settings have to be read before the start scene is missed.
    write("badphysics/build.json",
          R"({ "scenes": [ { "name": "Startup", "file": "s.json", "buildIndex": 0 } ] })");
    write("badphysics/settings/Physics.json", R"({ "gravity": "down" })");
    write("badprefab/build.json",
          R"({ "scenes": [ { "name": "Startup", "file": "s.json", "buildIndex": 0 } ] })");
    // The scene parses, and the fault sits one step down, in the prefab it includes, whose name is
    // a number. The run must still refuse to start, naming the scene.
    write("badprefab/s.json", R"({ "objects": [ { "include": "prefabs/P.json" } ] })");
    write("badprefab/prefabs/P.json", R"({ "name": 5 })");
    const std::string content = root.string();
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* err;
    };
    // The first row passes no arguments, so the command line sees the program name alone. The
    // `career` row with code 3 relies on the fixture's menu having no MainMenuEngine. In the last
    // row the store's path leads through build.json, a regular file, so opening it fails even for
    // root, whom permission bits would not stop.
    const Case cases[] = {
        {{}, 2, "name a command: run, play, check, prefs, terrain, feel or career"},
        {{"career", "--content", content, "--jobs", "0"}, 2, "--jobs"},
        {{"career", "--content", content}, 3, "no \"Menu\" scene with a MainMenuEngine"},
        {{"career", "--from", "99"}, 2, "no mission of the career has the progress code 99"},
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
        {{"run", "--content", content + "/badprefab", "--fresh", "--scene", "Startup"},
         3,
         "the scene \"Startup\" failed to load"},
        {{"run", "--content", content, "--prefs", content + "/build.json/prefs.db", "--frames",
          "1"},
         4,
         "offroad: "},
    };
    for (const Case& c : cases) {
        // The checks below are the same lines for every row, so the trace is what names the row
        // that failed.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome o = offroad(c.args);
        EXPECT_EQ(o.code, c.code) << o.err;
        EXPECT_TRUE(has(o.err, c.err)) << o.err;
    }
}

// Help that was asked for is a success, with code 0 and the text on standard output. Having no
// command at all is a usage error, as the table above shows.
TEST_F(CommandLineTest, HelpDocumentsCommandsScriptsAndExitCodes) {
    const Outcome top = offroad({"--help"});
    EXPECT_EQ(top.code, 0);
    for (const char* part : {"run", "check", "prefs", "Exit codes:", "3  content"}) {
        EXPECT_TRUE(has(top.out, part)) << part;
    }
    // The help of `run` also has to explain the script language, since scripts are played through
    // this command.
    const Outcome run = offroad({"run", "--help"});
    EXPECT_EQ(run.code, 0);
    for (const char* part :
         {"--script", "--fresh", "--prefs", "--memory", "--screen", "--seed", "--frame-time",
          "Playtest scripts", "wait until CONDITION", "expect CONDITION"}) {
        EXPECT_TRUE(has(run.out, part)) << part;
    }
}

// The script carries the run: no limit is given, and the run ends when the last line is done.
TEST_F(CommandLineTest, RunPlaysAScript) {
    write("pass.play",
          "# waits for the menu\n"
          "wait until scene Menu timeout 5\n"
          "print scene\n"
          "expect errors == 0\n");
    const Outcome o = run({"--script", (root / "pass.play").string()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(has(o.out, "] script: line 3: scene = \"Menu\"\n")) << o.out;
    // Menu arrives after 0.5 s, which is 30 frames of 1/60 s. `print` and `expect` take no frame,
    // so the count stays at 30.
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
    // The count of 2 shows that the script stopped at the failed line. Had `wait 1s` been played,
    // there would be 60 more frames.
    EXPECT_TRUE(has(o.out, "run: ended after 2 frames")) << o.out;
}

// Plays the game's own content, because the fixture's menu has no Quit button to click. The script
// itself still lies in the test's folder.
TEST_F(CommandLineTest, TheQuitButtonEndsTheRunAndNothingPlaysAfterIt) {
    const std::string script = (root / "quit.play").string();
    write("quit.play",
          "set pref result_gdpr int 1\nwait until scene Menu timeout 5\nwait 1 frame\n"
          "click MenuCanvas/PauseMenuIcons/Quit\nwait 1 frame\n");
    const Outcome o =
        offroad({"run", "--content", OFFROAD_CONTENT_DIR, "--fresh", "--script", script});
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(has(o.err, script + ":5: wait 1 frame: the game has quit")) << o.err;
    EXPECT_TRUE(has(o.out, "app: quit")) << o.out;
}

TEST_F(CommandLineTest, ABadScriptIsAUsageErrorBeforeAnythingRuns) {
    const std::string script = (root / "bad.play").string();
    write("bad.play", "wait 1\nwiat 2\n");
    const Outcome o = run({"--script", script});
    EXPECT_EQ(o.code, 2);
    // The message is compared in full, so a command added to the script language has to be added
    // to this list as well.
    EXPECT_EQ(
        o.err,
        script +
            ":2: unknown command \"wiat\"; expected wait, click, press, release, hold, tap, send, "
            "set, delete, relaunch, expect, print, drive, screenshot or play\n");
    EXPECT_EQ(o.out, "");
}

// The script needs 5 s and the run may take 1 s. Reaching the limit with script lines left counts
// as a failed script, code 1, and not as a normal end.
TEST_F(CommandLineTest, ARunLimitStopsAScript) {
    write("long.play", "wait 5s\n");
    const Outcome o = run({"--script", (root / "long.play").string(), "--seconds", "1"});
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(has(o.err, "the run limit of 1 s was reached")) << o.err;
}

// The folder "store" does not exist yet, so the first run has to make it along with the file. The
// value 1.5 is exact in binary, so the comparison with == in the second run is not upset by
// rounding.
TEST_F(CommandLineTest, RunKeepsPreferencesInTheGivenFile) {
    const std::string prefs = (root / "store" / "prefs.db").string();
    write("set.play", "set pref LoadLevel int 2\nset pref Sens float 1.5\n");
    const Outcome first = offroad({"run", "--content", root.string(), "--prefs", prefs, "--script",
                                   (root / "set.play").string()});
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(has(first.out, "prefs: set LoadLevel = 2")) << first.out;
    EXPECT_TRUE(has(first.out, "preferences " + prefs)) << first.out;

    // The second run is a separate launch that sets nothing itself, so the values can reach it
    // only through the file.
    write("check.play", "expect pref LoadLevel == 2\nexpect pref Sens == 1.5\n");
    const Outcome second = offroad({"run", "--content", root.string(), "--prefs", prefs, "--script",
                                    (root / "check.play").string()});
    EXPECT_EQ(second.code, 0) << second.err;
}

// The probe writes ProbeGone when it is destroyed, and here that happens as the run ends after two
// frames. The store therefore has to stay open until the scene is gone, or the value would be
// lost.
TEST_F(CommandLineTest, RunKeepsWhatTheGameWritesAsItShutsDown) {
    write("scenes/Menu.json", R"({ "name": "Menu", "objects": [ { "name": "Menu", "components": [
        { "type": "ScriptProbe", "SaveOnDestroy": true } ] } ] })");
    const std::string prefs = (root / "prefs.db").string();
    const Outcome o = offroad(
        {"run", "--content", root.string(), "--prefs", prefs, "--scene", "Menu", "--frames", "2"});
    EXPECT_EQ(o.code, 0) << o.err;
    // Read back by another command, which shows that the value reached the file before `run`
    // returned.
    EXPECT_EQ(offroad({"prefs", "--prefs", prefs, "get", "ProbeGone"}).out, "1\n");
}

// A line that starts with "#!" holds options for the run, so a script can be played with nothing
// but `--script` and still meet its conditions.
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
    // The script says nothing about cores, so the default of 8 stands beside the language it
    // chose.
    EXPECT_TRUE(has(own.out, "8 cores, Turkish, screen")) << own.out;
    // One frame of 0.02 s ends at 0.020, so the script's frame time was really used and not merely
    // printed.
    EXPECT_TRUE(has(own.out, "[   0.020] run: ended after 1 frames")) << own.out;

    // What the command line says itself comes first.
    const Outcome given = run({"--script", script, "--seed", "9", "--language", "English"});
    EXPECT_EQ(given.code, 0) << given.err;
    // The two sources are merged option by option: the seed comes from the command line, while the
    // frame time, which it leaves out, still comes from the script.
    EXPECT_TRUE(has(given.out, "frame time 0.02 s, seed 9")) << given.out;
    EXPECT_TRUE(has(given.out, "cores, English, screen")) << given.out;
}

// The options line comes second, after a plain comment, and is still read as one. `--scene` is
// refused with its line number as a usage error, and the empty output shows that nothing was
// played.
TEST_F(CommandLineTest, AScriptCannotPickItsStoreOrScene) {
    const std::string script = (root / "sneaky.play").string();
    write("sneaky.play", "# plays in the menu\n#! --scene Menu\nwait 1 frame\n");
    const Outcome o = run({"--script", script});
    EXPECT_EQ(o.code, 2);
    EXPECT_TRUE(has(o.err, script + ":2: --scene cannot be set by a script")) << o.err;
    EXPECT_EQ(o.out, "");
}

// A relaunch ends the game and starts it again within one run, keeping preferences and log.
// SaveOnDestroy is switched on before it, so ProbeGone shows that the old scene was taken down and
// its last write kept. Ten frames are fewer than the 30 after which Menu loads, so the probe in
// Startup is still there to be destroyed.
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
    // Both kinds of store are tried, as `--fresh` must also keep its preferences across a relaunch
    // although it starts out empty.
    for (const auto& store :
         std::vector<std::vector<std::string>>{{"--fresh"}, {"--prefs", prefs}}) {
        SCOPED_TRACE(store.front());
        std::vector<std::string> args = {"run", "--content", root.string(), "--script", script};
        args.insert(args.end(), store.begin(), store.end());
        const Outcome o = offroad(args);
        EXPECT_EQ(o.code, 0) << o.err;
        // The start line has to appear twice, once for each launch. The second search begins one
        // character on, so it cannot find the first line again.
        const auto first = o.out.find("run: start scene Startup");
        ASSERT_NE(first, std::string::npos) << o.out;
        EXPECT_NE(o.out.find("run: start scene Startup", first + 1), std::string::npos) << o.out;
        // Frames and time add up over both launches: 10 + 5 = 15 frames, and 15/60 s = 0.250 s.
        EXPECT_TRUE(has(o.out, "run: ended after 15 frames, 0.250 s of game time")) << o.out;
    }
    // This file was written by the `--prefs` pass of the loop, as the `--fresh` pass was not given
    // it.
    EXPECT_EQ(offroad({"prefs", "--prefs", prefs, "get", "Kept"}).out, "5\n");
}

// Confirms the ground the other `check` tests stand on: the fixture's folder has no problem of its
// own. The line names the parts of the check in order, so a new part changes it.
TEST_F(CommandLineTest, CheckPassesSoundContent) {
    const Outcome o = offroad({"check", "--content", root.string()});
    EXPECT_EQ(o.code, 0) << o.out;
    EXPECT_TRUE(
        has(o.out, "check (json, scenes, settings, terrains, localisation, career, missions): " +
                       root.string() + " is sound, 0 warnings"))
        << o.out;
}

// Puts several faults into one folder and expects them all from a single command: a bad file must
// not keep `check` from reading the rest.
TEST_F(CommandLineTest, CheckListsEveryProblemOnce) {
    write("scenes/Menu.json", R"({ "name": "Menu", "objects": [ { "name": "Menu",
        "components": [ { "type": "NoSuchComponent" } ] } ] })");
    // The JSON breaks off in the middle. Several parts of the check need this file, which is why
    // the number of reports for it is tested below.
    write("scenes/Startup.json", R"({ "name": "Startup", "objects": [ )");
    // No scene includes this prefab, so it comes to light only if `check` reads the JSON files
    // that nothing refers to.
    write("prefabs/Loose.json", R"({ "name": 3, })");
    // Missing from build.json, which is worth a warning. The text in Level and the prefab with a
    // number for its name are problems on top of that.
    write("scenes/Extra.json", R"({ "name": "Extra", "objects": [ { "name": "Probe", "components": [
        { "type": "ScriptProbe", "FailOnStart": true, "Level": "high" } ] },
        { "include": "prefabs/Numbered.json" } ] })");
    write("prefabs/Numbered.json", R"({ "name": 5 })");
    const Outcome o = offroad({"check", "--content", root.string()});
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(has(
        o.out, (root / "prefabs/Numbered.json").string() + ": name: expected a string, got number"))
        << o.out;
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
    // The text ends with ": ", as a report on this file begins. A second match after the first
    // would mean that two parts of the check reported the same broken file.
    const std::string startup = (root / "scenes/Startup.json").string() + ": ";
    const auto first = o.out.find(startup);
    ASSERT_NE(first, std::string::npos) << o.out;
    EXPECT_EQ(o.out.find(startup, first + 1), std::string::npos) << "reported twice:\n" << o.out;
    // Only the number of warnings is pinned, one for the scene outside the build. The number of
    // problems in front is left open.
    EXPECT_TRUE(has(o.out, " problems and 1 warnings in " + root.string())) << o.out;
}

// The same scene is checked twice, first without bounds and then with them, so the second pass
// shows that the missing LevelBounds was the sole reason for the failure. PauseResumeMenu is what
// makes `check` take Menu for a level.
TEST_F(CommandLineTest, CheckReportsALevelSceneWithoutBounds) {
    write("scenes/Menu.json", R"({ "name": "Menu", "objects": [ { "name": "GameCanvas",
        "components": [ { "type": "PauseResumeMenu" } ] } ] })");
    Outcome o = offroad({"check", "--content", root.string()});
    EXPECT_EQ(o.code, 1) << o.out;
    EXPECT_TRUE(
        has(o.out, (root / "scenes/Menu.json").string() + ": a level scene without LevelBounds"))
        << o.out;
    // LevelBounds sits on a child of the canvas here, so the search has to go below the top
    // objects.
    write("scenes/Menu.json", R"({ "name": "Menu", "objects": [ { "name": "GameCanvas",
        "components": [ { "type": "PauseResumeMenu" } ],
        "children": [ { "name": "Edge", "components": [ { "type": "LevelBounds" } ] } ] } ] })");
    o = offroad({"check", "--content", root.string()});
    EXPECT_EQ(o.code, 0) << o.out;
}

// Compare the unknown component type in CheckListsEveryProblemOnce, which is a problem and ends
// with 1. An error logged while a scene wakes by itself is a warning and leaves the code at 0.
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
    // One key is on an object of the scene, the other on the child of a template, which is no part
    // of the scene until it is spawned. Neither key is among those the constructor writes to
    // lang.xml.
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

// A level landscape: its description, made into its file by `offroad terrain`, then kept in
// step with it by `offroad check`.
TEST_F(CommandLineTest, TerrainMakesTheFileAndCheckKeepsItInStep) {
    // 31 samples over 60 m lie 2 m apart, as 31 points bound 30 gaps. The road runs from x = 5 to
    // x = 55 at the same z, which gives the 50 m in the output.
    const std::string land = R"({ "seed": 3, "size": [60, 20, 60], "samples": 31,
        "alphamapCells": 15, "base": {"height": 10, "relief": 4, "scale": 30},
        "roads": [ { "points": [[5, 30], [55, 30]] } ] })";
    write("terrains/Land.json", land);
    const std::string made = (root / "terrains/Land.terrain").string();
    // A name that matches no description is a usage error, code 2. Without a name, as in the next
    // call, the command makes the landscapes that are described.
    EXPECT_EQ(offroad({"terrain", "Nowhere", "--content", root.string()}).code, 2);
    Outcome o = offroad({"terrain", "--content", root.string()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(has(o.out, made + ": 31 × 31 samples over 60 × 60 m")) << o.out;
    EXPECT_TRUE(has(o.out, "road 0: 50 m from (5, ")) << o.out;
    // Description and file agree at this point. The steps below rely on it: each changes one side
    // and expects `check` to notice.
    EXPECT_EQ(offroad({"check", "--content", root.string()}).code, 0);

    // Only the seed changes, from 3 to 4; the rest of the description is kept from "size" on. The
    // file still holds the heights of seed 3, so the comparison of heights must fail.
    write("terrains/Land.json", R"({ "seed": 4, )" + land.substr(land.find("\"size\"")));
    o = offroad({"check", "--content", root.string()});
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(has(o.out, made + ": its height at sample")) << o.out;
    EXPECT_TRUE(has(o.out, "regenerate it with `offroad terrain`")) << o.out;

    // With the file gone, the message has to say that it cannot be read rather than report a
    // difference in height.
    fs::remove(made);
    o = offroad({"check", "--content", root.string()});
    EXPECT_TRUE(has(o.out, made + ": cannot read the terrain file")) << o.out;
    // A description with a wrong type is bad content, so `terrain` ends with 3, unlike the 2 for
    // an unknown name.
    write("terrains/Land.json", R"({ "samples": "many" })");
    o = offroad({"terrain", "--content", root.string()});
    EXPECT_EQ(o.code, 3);
    EXPECT_TRUE(has(o.err, (root / "terrains/Land.json").string() + ": samples: expected a number"))
        << o.err;
}

// The routes of a level's mission states: a state with mission content and no route, a route
// without waypoints, or one that runs under or off the ground, is a fault.
TEST_F(CommandLineTest, CheckReadsEveryMissionStatesRoute) {
    // The terrain file is not written through write(), which would have made the folder.
    fs::create_directories(root / "terrains");
    // The ground is flat at 0.2 of the 10 m height, which is 2 m. Two samples a side are enough
    // for a plane.
    terrainfile::write(root / "terrains/Flat.terrain",
                       {{100, 10, 100}, TerrainGrid::filled(2, 2, 0.2f), {}});
    // The terrain starts at (-50, -50) and is 100 m wide, so it spans -50 to 50 in x and z.
    // OnTheRoad at height 2 lies exactly on the ground, Underground at height 1 is 1 m below it,
    // and Beyond at x = 80 is past the edge. The states are inactive and have to be read all the
    // same.
    write("scenes/Menu.json", R"({ "name": "Menu", "objects": [
        { "name": "Ground", "position": [-50, 0, -50],
          "components": [ { "type": "Terrain", "data": "terrains/Flat.terrain" } ] },
        { "name": "States", "children": [
          { "name": "State0", "active": false, "children": [ { "name": "Finish" } ] },
          { "name": "State1", "active": false, "children": [ { "name": "AutoRoute", "children": [
              { "name": "OnTheRoad", "position": [0, 2, 10] },
              { "name": "Underground", "position": [0, 1, 20] },
              { "name": "Beyond", "position": [80, 5, 0] } ] } ] },
          { "name": "State2", "active": false, "children": [ { "name": "AutoRoute" } ] },
          { "name": "State3", "active": false } ] } ] })");
    const Outcome o = offroad({"check", "--content", root.string()});
    EXPECT_EQ(o.code, 1);
    const std::string menu = (root / "scenes/Menu.json").string() + ": States/";
    EXPECT_TRUE(has(o.out, menu + "State0: holds mission content but no AutoRoute")) << o.out;
    EXPECT_TRUE(has(o.out, menu + "State1/AutoRoute/Underground: waypoint at (0.0, 1.0, 20.0) is "
                                  "1.00 m under the terrain"))
        << o.out;
    EXPECT_TRUE(has(o.out, menu + "State1/AutoRoute/Beyond: waypoint at (80.0, 5.0, 0.0) is off "
                                  "the terrain"))
        << o.out;
    EXPECT_TRUE(has(o.out, menu + "State2/AutoRoute: an AutoRoute needs at least one waypoint"))
        << o.out;
    // A waypoint level with the ground is accepted, and so is State3, which is empty and so has no
    // mission to need a route.
    EXPECT_FALSE(has(o.out, "OnTheRoad")) << o.out;
    EXPECT_FALSE(has(o.out, "State3")) << o.out;
    // The four are State0 without a route, the two bad waypoints of State1, and the empty route of
    // State2.
    EXPECT_TRUE(has(o.out, "4 problems and 0 warnings")) << o.out;
}

// The career as the menu lists it: each button opens when the mission before it is won, and
// each mission it opens has its state, its vehicle and the moves that win it, and starts without
// looking up anything the scene lacks (the stopwatch's "Sayacs" here).
TEST_F(CommandLineTest, CheckProvesTheCareerTheMenuLists) {
    // Level2 gets build index 2 because the buttons below send SetLevel with 2.
    write("build.json", R"({ "scenes": [
        { "name": "Startup", "file": "scenes/Startup.json", "buildIndex": 0 },
        { "name": "Level2", "file": "scenes/Level2.json", "buildIndex": 2 },
        { "name": "Menu", "file": "scenes/Menu.json", "buildIndex": 8 } ] })");
    // Builds a menu button that sends its mission to MainMenu, first the state and then the level.
    // `check` reads the mission behind a button from these two messages.
    const auto button = [](const std::string& name, int state) {
        return R"({ "name": ")" + name + R"(", "components": [ { "type": "Button", "onClick": [
            { "target": "MainMenu", "message": "SetState", "argument": )" +
               std::to_string(state) + R"( },
            { "target": "MainMenu", "message": "SetLevel", "argument": 2 } ] } ] })";
    };
    // The requirements are progress codes: 20 stands for state 0 of Level2 and 21 for state 1. B,
    // the second button, rightly asks for 20. C follows state 1 and should ask for 21, so its 99
    // is the planted fault. FreeCarList sends slot 1 to vehicle 5.
    write("scenes/Menu.json", R"({ "name": "Menu", "objects": [
        { "name": "MainMenu", "components": [ { "type": "MainMenuEngine",
          "LevelList": ["List/Page0/A", "List/Page1/B", "List/Page1/C"], "LevelReqs": [0, 20, 99],
          "FreeCarList": [0, 5, 0] } ] },
        { "name": "List", "children": [ { "name": "Page0", "children": [ )" +
                                  button("A", 0) + R"( ] },
          { "name": "Page1", "children": [ )" +
                                  button("B", 1) + ", " + button("C", 2) + R"( ] } ] } ] })");
    // Each part is short of something the menu asks for: MaxState stops at 1 though button C opens
    // state 2, the holder has V0 but no vehicle 1 or 5, and the finisher in State0 looks for a
    // "Sayacs" that the scene lacks. State2 has a route object but nothing to play.
    write("scenes/Level2.json", R"({ "name": "Level2", "objects": [
        { "name": "Flow", "components": [ { "type": "SelectStateAndCar", "States": "States",
          "vehicles": "Vehicles", "MaxState": 1 } ] },
        { "name": "States", "children": [
          { "name": "State0", "children": [ { "name": "Finish",
            "components": [ { "type": "ChallangeFinisher" } ] } ] },
          { "name": "State1", "children": [ { "name": "Finish" } ] },
          { "name": "State2", "children": [ { "name": "AutoRoute" } ] } ] },
        { "name": "Vehicles", "children": [ { "name": "V0" } ] } ] })");
    // Moves are there for state 0 and not for state 1, so the missing file has to be reported for
    // state 1 alone.
    write("career/Level2_s0.play", "wait 1\n");
    const Outcome o = offroad({"check", "--content", root.string()});
    EXPECT_EQ(o.code, 1);
    const std::string menu = (root / "scenes/Menu.json").string() + ": ";
    const std::string level = (root / "scenes/Level2.json").string() + ": ";
    // State 2 gets a warning, as an unbuilt mission is work to come; the other lines are problems.
    // The loop has no fatal check, so one run shows all the lines that are missing.
    for (const std::string& line : {
             menu + "LevelReqs[2]: List/Page1/C needs 21 (the code of the mission before it), "
                    "not 99",
             level + "vehicles: state 1 drives vehicle 1, which the holder lacks",
             (root / "career/Level2_s1.play").string() +
                 ": missing: the moves that win Level2 state 1",
             "warning: " + level + "States/State2: no mission is built in this state yet",
             level + "SelectStateAndCar.MaxState: is 1, but the menu's last mission here is "
                     "state 2",
             level + "vehicles: free-drive slot 1 drives vehicle 5, which the holder lacks",
             level + "States/State0: starting the mission logged: States/State0/Finish "
                     "(ChallangeFinisher) start: no active object named \"Sayacs\"",
         })
        EXPECT_TRUE(has(o.out, line)) << line << "\n" << o.out;
    // The parts that are right must stay unmentioned: the requirement of button B and the moves of
    // state 0.
    EXPECT_FALSE(has(o.out, "LevelReqs[1]")) << o.out;
    EXPECT_FALSE(has(o.out, "Level2_s0")) << o.out;
}

// A mission's route runs 150-600 m from where its vehicle stands, through every waypoint in
// turn, to its last one: the climb counts, and so does a route that comes back on itself.
TEST_F(CommandLineTest, CheckHoldsEveryMissionsRouteTo150To600Metres) {
    // The vehicle's position counts within its holder, so z = 50 becomes 0 in the world and z =
    // -250 becomes -300. Row by row: 0 to 149 is 149 m; 120 m across and 90 m up is 150 m, the
    // root of 14400 + 8100; 300 out and 300 back is 600 m; going on to -1 makes 601 m; -300 to 100
    // is 400 m. The limits 150 and 600 themselves are allowed.
    const struct {
        const char* vehicle;  // where the vehicle starts, in the holder at (0, 0, -50)
        std::vector<const char*> waypoints;
        int metres;
        bool fault;
    } rows[] = {
        {"[0, 0, 50]", {"[0, 0, 100]", "[0, 0, 149]"}, 149, true},
        {"[0, 0, 50]", {"[0, 90, 120]"}, 150, false},  // 120 m across the map, 90 m up
        {"[0, 0, 50]", {"[0, 0, 300]", "[0, 0, 0]"}, 600, false},
        {"[0, 0, 50]", {"[0, 0, 300]", "[0, 0, -1]"}, 601, true},
        {"[0, 0, -250]", {"[0, 0, 100]"}, 400, false},  // from the start, not the first waypoint
    };
    // Pieces of JSON that the loop fills, one entry a row, joined with commas. The requirements
    // start with the 0 of the first button, which has no mission before it.
    std::string list, buttons, requirements = "0", states, vehicles;
    // Row i becomes button Bi, state i, vehicle Vi and a file of moves, so the number in a
    // reported state leads back to its row.
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const std::string n = std::to_string(i);
        buttons += (i ? ", " : "") + std::string(R"({ "name": "B)") + n +
                   R"(", "components": [ { "type": "Button", "onClick": [
            { "target": "MainMenu", "message": "SetState", "argument": )" +
                   n + R"( },
            { "target": "MainMenu", "message": "SetLevel", "argument": 2 } ] } ] })";
        list += (i ? ", " : "") + std::string("\"List/B") + n + "\"";
        // Each button asks for the code of the mission before it: row 1 for 20 (state 0), row 4
        // for 23 (state 3).
        if (i) requirements += ", " + std::to_string(20 + i - 1);
        std::string points;
        for (const char* point : rows[i].waypoints)
            points += (points.empty() ? "" : ", ") + std::string(R"({ "name": "W", "position": )") +
                      point + " }";
        states += (i ? ", " : "") + std::string(R"({ "name": "State)") + n +
                  R"(", "children": [ { "name": "Finish" },
            { "name": "AutoRoute", "children": [ )" +
                  points + " ] } ] }";
        vehicles += (i ? ", " : "") + std::string(R"({ "name": "V)") + n + R"(", "position": )" +
                    rows[i].vehicle + " }";
        // With a file of moves for each state, none is reported as missing.
        write("career/Level2_s" + n + ".play", "wait 1 frame\n");
    }
    write("build.json", R"({ "scenes": [
        { "name": "Startup", "file": "scenes/Startup.json", "buildIndex": 0 },
        { "name": "Level2", "file": "scenes/Level2.json", "buildIndex": 2 },
        { "name": "Menu", "file": "scenes/Menu.json", "buildIndex": 8 } ] })");
    write("scenes/Menu.json", R"({ "name": "Menu", "objects": [
        { "name": "MainMenu", "components": [ { "type": "MainMenuEngine", "LevelList": [)" +
                                  list + R"(], "LevelReqs": [)" + requirements + R"(] } ] },
        { "name": "List", "children": [ )" +
                                  buttons + R"( ] } ] })");
    // MaxState is 4, the last of the five states, and has to grow with the table. The holder's own
    // offset of -50 is there so that the distance comes out right only if the vehicle's position
    // is taken in the world.
    write("scenes/Level2.json", R"({ "name": "Level2", "objects": [
        { "name": "Flow", "components": [ { "type": "SelectStateAndCar", "States": "States",
          "vehicles": "Vehicles", "MaxState": 4 } ] },
        { "name": "States", "children": [ )" +
                                    states + R"( ] },
        { "name": "Vehicles", "position": [0, 0, -50], "children": [ )" +
                                    vehicles + R"( ] } ] })");
    const Outcome o = offroad({"check", "--content", root.string()});
    const std::string level = (root / "scenes/Level2.json").string() + ": States/State";
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        SCOPED_TRACE(rows[i].metres);
        // For a faulty row this is the whole message with its length in metres. For the other rows
        // the same line must be absent.
        const std::string line = level + std::to_string(i) + "/AutoRoute: Level2 state " +
                                 std::to_string(i) +
                                 ": the route from the vehicle's start to its last waypoint is " +
                                 std::to_string(rows[i].metres) + " m, outside 150-600 m";
        EXPECT_EQ(has(o.out, line), rows[i].fault) << line << "\n" << o.out;
    }
    // The rows of 149 m and 601 m are enough for the code 1.
    EXPECT_EQ(o.code, 1) << o.out;
}

// The level landscapes in the game's own content are what their descriptions make.
TEST(BuiltInContent, TheLevelTerrainsAreWhatTheirDescriptionsMake) {
    const fs::path content = OFFROAD_CONTENT_DIR;
    // Fixes the number of landscapes, since a search that found none would leave the list of
    // problems empty and pass. A new landscape in the content has to be counted here.
    ASSERT_EQ(terrainContents(content).size(), 5u);
    std::vector<ContentProblem> problems;
    checkTerrains(content, problems);
    // Reports each problem as a failure with its own text, so one run names all the landscapes
    // that are out of step.
    for (const ContentProblem& p : problems)
        ADD_FAILURE() << p.text();
}

// The gravity is a proper list of three numbers, so the report has to be about ignoreCollisions
// and the name in it.
TEST_F(CommandLineTest, CheckReadsTheEngineSettings) {
    write("settings/Physics.json",
          R"({ "gravity": [0, -9.81, 0], "ignoreCollisions": { "Nowhere": [] } })");
    const Outcome o = offroad({"check", "--content", root.string()});
    EXPECT_EQ(o.code, 1) << o.out;
    EXPECT_TRUE(has(o.out, (root / "settings/Physics.json").string() + ": ignoreCollisions"))
        << o.out;
}

// The empty key is a fault because useMediation is true. The constructor's settings mention
// neither field and pass.
TEST_F(CommandLineTest, CheckNamesASwitchedOnNetworkWithoutItsKey) {
    write("settings/OrvaneSettings.json", R"({ "useMediation": true, "mediationSdkKey": "",
        "androidInterstitialAdUnitId": "i", "androidRewardedAdUnitId": "r",
        "androidBannerAdUnitId": "b", "androidAppopenAdUnitId": "a" })");
    const Outcome o = offroad({"check", "--content", root.string()});
    EXPECT_EQ(o.code, 1) << o.out;
    EXPECT_TRUE(has(o.out, (root / "settings/OrvaneSettings.json").string() +
                               ": mediationSdkKey: empty, but useMediation is true"))
        << o.out;
}

// Both files are named on the command line, so a bad one is a usage error, code 2, where bad
// content would be 3. The folder of the analytics file is not created for it, unlike that of a
// preference store.
TEST_F(CommandLineTest, RunRefusesBadSdkSettingsAndAnAnalyticsFileItCannotWrite) {
    // `loads` holds a text where a list belongs. The expected message gives the path of the field
    // down to that point.
    write("sdk.json", R"({ "advertising": { "interstitial": { "loads": "fail" } } })");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } rows[] = {
        {{"--sdk", (root / "sdk.json").string()},
         (root / "sdk.json").string() + ": advertising.interstitial.loads: expected a list"},
        {{"--sdk", (root / "none.json").string()}, (root / "none.json").string()},
        {{"--analytics", (root / "no/such/folder/a.jsonl").string()},
         "cannot write the analytics file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.back());
        std::vector<std::string> args = {"run", "--content", root.string(), "--fresh"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Outcome o = offroad(args);
        EXPECT_EQ(o.code, 2);
        EXPECT_TRUE(has(o.err, row.err)) << o.err;
    }
}

// Walks one store through a sequence of commands. The steps build on each other, so their order is
// part of the test.
TEST_F(CommandLineTest, PrefsListsGetsSetsDeletesAndResets) {
    const std::string file = (root / "prefs.db").string();
    // Puts the store in front of the action, so a row holds just the action and its arguments.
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
    // The first `list` meets a store with nothing in it and prints nothing. The later one gives
    // the names in alphabetical order, not in the order they were set, and has no "Bad", as both
    // attempts at it were refused. `reset` without `--yes` must leave the store alone, which the
    // following `get` of Sens shows.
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
        // Standard output is compared in full, so a failed step must print nothing there. The
        // error text is matched in part.
        EXPECT_EQ(o.out, s.out);
        EXPECT_TRUE(has(o.err, s.err)) << o.err;
    }
    // The option may follow the action too.
    EXPECT_EQ(offroad({"prefs", "list", "--prefs", file}).code, 0);
}

// The path treats build.json, a file, as a folder, so the store can be neither opened nor made.
// Code 4 is the same that `run` gives for such a path.
TEST_F(CommandLineTest, PrefsSaysWhenTheStoreCannotOpen) {
    const Outcome o =
        offroad({"prefs", "--prefs", (root / "build.json" / "prefs.db").string(), "list"});
    EXPECT_EQ(o.code, 4);
    EXPECT_TRUE(has(o.err, "offroad: ")) << o.err;
}

// Every limit of a run: a value a run cannot finish with, or that is no number at all, is a
// usage error that states the range in plain numbers.
TEST_F(CommandLineTest, RunLimitsAreRangesARunCanFinishIn) {
    struct Case {
        std::vector<std::string> args;
        const char* err;  // empty: accepted
    };
    // Limits are also tested together: 86400 s at 0.001 s would be about 86.4 million frames, past
    // the 10000000 allowed, though each value is within its own range. The count is matched by its
    // first digits, 8639, because 0.001 as a float is a little too large and the quotient falls
    // just short. The last two rows are accepted, one of them a run of half a frame.
    const Case cases[] = {
        {{"--frame-time", "1e-30"},
         "--frame-time: expected seconds from 0.0001 to 1, got \"1e-30\""},
        {{"--frame-time", "nan"}, "expected seconds from 0.0001 to 1, got \"nan\""},
        {{"--frame-time", "inf"}, "got \"inf\""},
        {{"--frame-time", "0"}, "got \"0\""},
        {{"--frame-time", "2"}, "got \"2\""},
        {{"--seconds", "1e30"}, "--seconds: expected seconds from 0.001 to 86400, got \"1e30\""},
        {{"--seconds", "nan"}, "got \"nan\""},
        {{"--seconds", "-inf"}, "got \"-inf\""},
        {{"--seconds", "1e400"}, "got \"1e400\""},
        {{"--seconds", "0"}, "got \"0\""},
        {{"--frames", "9999999999"},
         "--frames: expected frames from 1 to 10000000, a whole number, got \"9999999999\""},
        {{"--frames", "2.5"}, "a whole number, got \"2.5\""},
        {{"--frames", "nan"}, "got \"nan\""},
        {{"--build-index", "-1"}, "expected a build index from 0 to 2147483647"},
        {{"--memory", "1e30"}, "expected megabytes from 1 to 1048576, a whole number"},
        {{"--cores", "0"}, "expected cores from 1 to 1024"},
        {{"--seconds", "86400", "--frame-time", "0.001"},
         "86400 s at a frame time of 0.001 s take 8639"},
        {{"--frames", "3", "--frame-time", "0.0001"}, ""},
        {{"--seconds", "0.5", "--frame-time", "1"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome o = run(c.args);
        // An empty text marks a row that must be accepted, so the run has to finish with 0.
        if (*c.err == 0) {
            EXPECT_EQ(o.code, 0) << o.err;
            continue;
        }
        EXPECT_EQ(o.code, 2);
        EXPECT_TRUE(has(o.err, c.err)) << o.err;
        // No message spells out the range of a double.
        EXPECT_LT(o.err.size(), 300u) << o.err;
    }
    // The help has to state the same ranges as the error messages, so a changed limit is changed
    // in both.
    const Outcome help = offroad({"run", "--help"});
    for (const char* range : {"0.001 to 86400", "1 to 10000000", "0.0001 to 1"})
        EXPECT_TRUE(has(help.out, range)) << range;
}

// A damaged store lets every command go on, on a fresh file with what still read; a store the
// player cannot reach stops the command with the reason and stays as it was.
TEST_F(CommandLineTest, ADamagedStoreNeverStopsTheGameAnUnreachableOneIsNamed) {
    const fs::path file = root / "store" / "prefs.db";
    // Makes the store and its folder. The value 34 is what has to survive the damage below.
    ASSERT_EQ(offroad({"prefs", "--prefs", file.string(), "set", "LastFinished", "int", "34"}).code,
              0);
    {
        // The header's write version out of range: SQLite reads the file but refuses writes.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // Opening for reading and writing together keeps the other bytes; for writing alone it
        // would empty the file. The block around the stream closes it, so the byte is on disk
        // before the next command opens the store.
        f.seekp(18);
        f.put('\x03');
    }
    // The command repairs and carries on: it moves the damaged file aside, copies the value to a
    // new one, and still ends with 0. What happened is told on standard error, so the listing
    // stays clean for a reader.
    const Outcome first = offroad({"prefs", "--prefs", file.string(), "list"});
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, "LastFinished = 34 (int)\n");
    EXPECT_TRUE(has(first.err, "moved it to " + file.string() + ".corrupt-1")) << first.err;
    const Outcome played =
        offroad({"run", "--content", root.string(), "--prefs", file.string(), "--frames", "2"});
    EXPECT_EQ(played.code, 0) << played.err;
    // The repair lasts: the second command finds a sound store, so no second file is moved aside.
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt-2"));

    // Root may write a file whatever its permission bits say, so the refusal can only be seen as
    // an ordinary user.
    const test::User user = test::unprivilegedUser();
    // The file can now be read but not written, which must not be taken for damage.
    fs::permissions(file, fs::perms::owner_read);
    ASSERT_EQ(chown(file.c_str(), user.uid, user.gid), 0);
    // The folders belong to the user as well, so the file's own mode is the one obstacle. It also
    // means that the user could have moved the file aside, so its staying in place below is the
    // command's decision.
    for (const fs::path& folder : {root, root / "store"})
        ASSERT_EQ(chown(folder.c_str(), user.uid, user.gid), 0);
    // The command runs in a child that has given up root's rights. Its error text and exit code
    // are handed back through the parameter and the return value.
    const test::ChildOutcome refused = test::runUnprivileged([&](std::string& output) {
        const Outcome o =
            offroad({"run", "--content", root.string(), "--prefs", file.string(), "--frames", "2"});
        output = o.err;
        return o.code;
    });
    // Where the rights cannot be dropped, the rest is skipped, as the refusal could not be brought
    // about. The checks on the damaged store above have already been made.
    if (refused.skipped) GTEST_SKIP() << "cannot drop root's privileges to run as a user";
    EXPECT_EQ(refused.code, 4);
    EXPECT_TRUE(has(refused.output, file.string() + ": cannot open " + file.string() +
                                        " for reading and writing: Permission denied"))
        << refused.output;
    // A store that cannot be reached must not be replaced by an empty one, which would cost the
    // player the progress still in it.
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt-2"));
}

}  // namespace
}  // namespace offroad
