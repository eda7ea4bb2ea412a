/*
 * Plays short text scripts through the runner, on a runtime holding two small scenes, and checks
 * how each run ends: with no failure, or with one naming the line, the step and the problem. A
 * script is parsed into steps and run frame by frame; the tests then look at the returned failure,
 * the captured log and the scene's objects. Frames last 1/60 s unless the settings say otherwise,
 * so seconds in a script become exact frame counts. One fixture keeps a single runtime; the other
 * can drop it and build the next on the same preference store. In both, the runner exists before
 * the first scene loads, because scripts also count the log lines that loading writes.
 */
#include "app/PlaytestRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ScriptProbe.h"
#include "engine/input/HudControl.h"
#include "engine/input/Input.h"
#include "engine/platform/MemoryPreferences.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {
namespace {

using test::ScriptProbe;

// "Start": Canvas (a probe that loads "Menu" after 1 s of game time) with an inactive child
// Panel, a button Finish that sends the probe "Finish", a HUD control Gas; Truck at (1, 2, 3)
// turned 90 degrees. "Menu": Menu with an inactive child Resumer.
void addScenes(Runtime& rt) {
    // The leading number is the build index that scripts read back with "expect buildIndex": 0
    // here, 1 for Menu.
    rt.scenes().addScene(
        {0, "Start", {}, [](Runtime& r) {
             GameObject& canvas = r.createObject("Canvas");
             auto& probe = canvas.addComponent<ScriptProbe>();
             probe.LoadScene = "Menu";
             // After 60 frames at the usual step the Canvas is replaced by Menu. A test that needs
             // the Canvas for longer must clear LoadScene or raise LoadAfter.
             probe.LoadAfter = 1.0f;
             GameObject& panel = r.createObject("Panel", &canvas.transform());
             // Hidden, created below, is not switched off itself. It counts as inactive through
             // this parent, which the click cases rely on.
             panel.setActive(false);
             r.createObject("Hidden", &panel.transform()).addComponent<Button>();
             auto& finish = r.createObject("Finish", &canvas.transform()).addComponent<Button>();
             // A click thus reaches the probe as the message Finish, which sets its Done. The
             // click tests read that flag to tell whether the click landed.
             finish.onClick.actions.push_back({Ref<GameObject>(canvas), "Finish", false, {}});
             r.createObject("Gas", &canvas.transform()).addComponent<HudControl>();
             Transform& truck = r.createObject("Truck").transform();
             truck.setPosition({1, 2, 3});
             // The quarter turn points the truck's own +z along world +x, so a child's local and
             // world positions differ in a way the pose test can check.
             truck.setEulerAngles({0, 90, 0});
         }});
    rt.scenes().addScene({1, "Menu", {}, [](Runtime& r) {
                              GameObject& menu = r.createObject("Menu");
                              r.createObject("Resumer", &menu.transform()).setActive(false);
                          }});
}

// The game for scripts that stay within one runtime. Construction leaves Start loaded with no
// frame run yet, so a script begins at frame 0 and the probe has not started.
struct ScriptedGame {
    // The order matters: the runner and then the sink are attached before the load, so both hear
    // "loaded Start". The scenes must be added before one can be loaded by name.
    explicit ScriptedGame(PlaytestRunner::Settings settings = {}) : runner(rt, settings) {
        rt.log().addSink(&sink);
        addScenes(rt);
        rt.scenes().loadNow("Start");
    }

    // The name given here is the one failures report, as in "t.play:2". An empty result means the
    // script held to its end. Further calls carry on with the same game and its state, but their
    // line numbers start at 1 again.
    std::optional<PlaytestFailure> play(const std::string& script) {
        return runner.run(parsePlaytest(script, "t.play"));
    }

    // Looked up afresh on each call and dereferenced unchecked, so the Start scene must still be
    // loaded: once the probe has switched to Menu there is no Canvas to find.
    ScriptProbe& probe() { return *rt.find("Canvas")->getComponent<ScriptProbe>(); }
    HudControl& gas() { return *rt.find("Canvas/Gas")->getComponent<HudControl>(); }

    Runtime rt;  // made first: the runner listens to its log
    CaptureSink sink;
    PlaytestRunner runner;
};

// 1.5 s at 60 frames a second is frame 90, and 30 more make 120; a wait of 0 runs no frame. The
// switch to Menu falls inside the first wait, so this also shows that a scene change does not
// restart the frame count.
TEST(PlaytestRunner, WaitsInRealTimeAndInFrames) {
    ScriptedGame g;
    EXPECT_FALSE(
        g.play("wait 1.5s\n"
               "expect frame == 90\n"
               "wait 30 frames\n"
               "expect frame == 120\n"
               "wait 0\n"
               "expect frame == 120\n"));
}

// With the time scale at 0 the frames still advance, 60 of them for 1 s, while game time stays at
// 0. A wait measured in game time would not end here.
TEST(PlaytestRunner, RealTimeWaitsRunWhileTheGameIsPaused) {
    ScriptedGame g;
    g.rt.clock().setTimeScale(0);
    EXPECT_FALSE(g.play("wait 1s\nexpect frame == 60\nexpect time == 0\n"));
}

// The first line is held until 0.5 s, frame 30. The second asks for 0.25 s, by then past, so it
// runs at once on the same frame, leaving a note in the log instead of failing.
TEST(PlaytestRunner, HoldsATimedLineUntilItsTime) {
    ScriptedGame g;
    EXPECT_FALSE(
        g.play("at 0.5 expect frame == 30\n"
               "at 0.25 expect frame == 30\n"));
    EXPECT_TRUE(
        g.sink.contains("line 2: at 0.25 is already past (0.5 s into the run); running now"));
}

// A condition written without a value expects true, as in the last line. "active" and "activeSelf"
// both find the inactive Resumer by its path and read false, rather than reporting it missing.
TEST(PlaytestRunner, WaitsForASceneAndSeesInactiveObjectsByPath) {
    ScriptedGame g;
    EXPECT_FALSE(
        g.play("wait until scene Menu timeout 5\n"
               "expect buildIndex == 1\n"
               "expect active Menu/Resumer false\n"
               "expect activeSelf Menu/Resumer == false\n"
               "expect active Menu\n"));
}

// The step is quoted as it was written, while the problem spells out the kind of value, adding the
// word "field" that the script left out.
TEST(PlaytestRunner, ATimedOutWaitNamesTheLineWhatItWantedAndWhatItSaw) {
    ScriptedGame g;
    const auto failure = g.play(
        "wait 1 frame\n"
        "wait until Canvas:ScriptProbe.Done == true timeout 0.5\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->where, "t.play:2");
    EXPECT_EQ(failure->step, "wait until Canvas:ScriptProbe.Done == true timeout 0.5");
    EXPECT_EQ(failure->problem,
              "timed out after 0.5 s waiting for field Canvas:ScriptProbe.Done == true; saw false");
    // One frame for the first line plus 0.5 s, or 30 frames, for the timed-out wait.
    EXPECT_EQ(g.rt.clock().frameCount(), 31);
    EXPECT_TRUE(g.sink.contains("t.play:2: wait until"));
}

// The awaited words also stand in the script line that the runner echoes to the log. The wait
// still times out, so the echo does not satisfy it.
TEST(PlaytestRunner, ANeverMetConditionWithTheDefaultTimeoutEnds) {
    ScriptedGame g;
    const auto failure = g.play("wait until logged \"never said\"\n");
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->problem.find("timed out after 30 s"), std::string::npos);
}

// Each failure text is matched as a part of the problem, so a case can give just the "saw" end of
// it.
TEST(PlaytestRunnerExpect, ComparesWhatItReads) {
    struct Case {
        const char* line;
        const char* failure;  // empty when the expectation holds
    };
    // == forgives the rounding of a stored float, so 0.1 matches, but not a difference of 0.0001.
    // Rotations are compared as rotations, not angle by angle. Types count: a false bool is not
    // equal to 0. An unset preference equals null, yet is reported as "not set". A missing object
    // fails an "active" check even when false is expected, whereas "exists" simply reads false for
    // it.
    const Case cases[] = {
        {"expect field Canvas:ScriptProbe.Level == 0.1", ""},
        {"expect field Canvas:ScriptProbe.Level == 0.2",
         "expected field Canvas:ScriptProbe.Level == 0.2; saw 0.1"},
        {"expect field Canvas:ScriptProbe.Level == 0.1001", "saw 0.1"},
        {"expect position Truck == 1 2 3.0001", "saw [1, 2, 3]"},
        {"expect field Canvas:ScriptProbe.Level < 0.2", ""},
        {"expect field Canvas:ScriptProbe.Level > 0.2", "saw 0.1"},
        {"expect field Canvas:ScriptProbe.Count != 0", "saw 0"},
        {"expect field Canvas:ScriptProbe.Marks == [4, 5]", ""},
        {"expect field Canvas:ScriptProbe.Marks[1] == 5", ""},
        {"expect field Canvas:ScriptProbe.Marks[2] == 5", "saw ScriptProbe.Marks has no item [2]"},
        {"expect field Canvas:ScriptProbe.Label == idle", ""},
        {"expect field Canvas:ScriptProbe.Label == \"busy\"", "saw \"idle\""},
        {"expect field Canvas:ScriptProbe.Done == 0", "saw false"},
        {"expect field Nowhere:ScriptProbe.Done == false", "saw no object named \"Nowhere\""},
        {"expect field Truck:ScriptProbe.Done == false", "saw Truck has no ScriptProbe"},
        {"expect position Truck ~ 1 2 3", ""},
        {"expect position Truck ~ 1 2 3.4 tolerance 0.5", ""},
        {"expect position Truck ~ 1 2 4 tolerance 0.5", "saw [1, 2, 3]"},
        {"expect position Truck == 1 2 3", ""},
        {"expect rotation Truck == 0 90 0", ""},
        {"expect rotation Truck ~ 180 270 180 tolerance 0.1", ""},  // the same rotation
        {"expect rotation Truck ~ 0 95 0 tolerance 1", "saw [0, 90, 0]"},
        {"expect rotation Truck != 0 91 0", ""},
        {"expect pref Missing == 0", "saw not set"},
        {"expect pref Missing == null", ""},
        {"expect active Canvas/Panel == false", ""},
        {"expect active Canvas/Panel", "saw false"},
        {"expect active Canvas/Ghost false", "saw no object named \"Canvas/Ghost\""},
        {"expect scene == Start", ""},
        {"expect scene Menu", "saw \"Start\""},
        {"expect buildIndex == 0", ""},
        {"expect timescale == 1", ""},
        {"expect errors == 0", ""},
        {"expect logged \"loaded Start\"", ""},
        {"expect timesLogged \"loaded Start\" == 1", ""},
        {"expect timesLogged \"loaded\" == 2", "saw 1"},
        {"expect exists Canvas/Panel/Hidden", ""},
        {"expect exists Canvas/Ghost", "saw false"},
        {"expect exists Canvas/Ghost false", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new game for each case, so that no line sees what an earlier one did.
        ScriptedGame g;
        const auto failure = g.play(c.line);
        if (*c.failure == '\0') {
            // The streamed text is evaluated only when the check fails, which is exactly when
            // there is a failure to dereference.
            EXPECT_FALSE(failure) << failure->text();
        } else {
            // ASSERT rather than EXPECT, because the next line dereferences the result. It leaves
            // the whole test, so the cases after a miss are not tried.
            ASSERT_TRUE(failure);
            EXPECT_NE(failure->problem.find(c.failure), std::string::npos) << failure->problem;
        }
    }
}

// One send for each kind of argument, and one with none. Count starts at 0, so the two Adds make
// 5. No frame runs in between: a message has taken effect by the time the next line reads the
// field.
TEST(PlaytestRunner, SendsMessagesWithArguments) {
    ScriptedGame g;
    EXPECT_FALSE(
        g.play("send Canvas Add int 2\n"
               "send Canvas Add int 3\n"
               "send Canvas SetLevel float 0.75\n"
               "send Canvas SetLabel text \"two words\"\n"
               "send Canvas Point object Canvas/Panel\n"
               "send Canvas Finish\n"
               "expect field Canvas:ScriptProbe.Count == 5\n"
               "expect field Canvas:ScriptProbe.Target == Canvas/Panel\n"));
    // Read straight from the component, past the script's own comparisons. 0.75 has an exact float
    // value, so plain equality holds.
    EXPECT_EQ(g.probe().Level, 0.75f);
    EXPECT_EQ(g.probe().Label, "two words");
    EXPECT_TRUE(g.probe().Done);
}

// The problem must match in full here. One game serves all the cases, since none of these lines is
// expected to change it. The last case has a valid receiver and message and fails on its argument
// alone.
TEST(PlaytestRunner, ASendThatCannotArriveFails) {
    ScriptedGame g;
    struct Case {
        const char* line;
        const char* problem;
    };
    const Case cases[] = {
        {"send Nowhere Finish", "no object named \"Nowhere\""},
        {"send Canvas/Panel Finish", "Canvas/Panel is inactive"},
        {"send Canvas Jump", "nothing on Canvas handles Jump"},
        {"send Canvas Point object Nowhere", "no object named \"Nowhere\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto failure = g.play(c.line);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->problem, c.problem);
    }
}

// Once deleted, a preference reads as null in the script and is absent from the store itself, not
// merely reset to 0.
TEST(PlaytestRunner, SetsAndDeletesPreferences) {
    ScriptedGame g;
    EXPECT_FALSE(
        g.play("set pref LoadLevel int 2\n"
               "set pref Sens float 1.5\n"
               "expect pref LoadLevel == 2\n"
               "expect pref Sens ~ 1.5\n"
               "delete pref LoadLevel\n"
               "expect pref LoadLevel == null\n"));
    EXPECT_EQ(g.rt.prefs().getFloat("Sens"), 1.5f);
    EXPECT_FALSE(g.rt.prefs().hasKey("LoadLevel"));
}

// Each line is echoed as written before its result is logged, and both carry the line number.
TEST(PlaytestRunner, EchoesItsLinesAndPrintsValuesToTheEventLog) {
    ScriptedGame g;
    EXPECT_FALSE(
        g.play("print field Canvas:ScriptProbe.Level\n"
               "print position Truck\n"
               "print pref Missing\n"));
    std::vector<std::string> lines;
    for (const LogRecord& r : g.sink.records) {
        // The sink also holds the engine's own records, such as the one for loading Start, so the
        // runner's are picked out by their category.
        if (r.category == "script") lines.push_back(r.text);
    }
    const std::vector<std::string> expected = {
        "line 1: print field Canvas:ScriptProbe.Level",
        "line 1: field Canvas:ScriptProbe.Level = 0.1",
        "line 2: print position Truck",
        "line 2: position Truck = [1, 2, 3]",
        "line 3: print pref Missing",
        "line 3: pref Missing = not set",
    };
    // Comparing the whole list checks the order and that nothing extra was written.
    EXPECT_EQ(lines, expected);
}

TEST(PlaytestRunner, CountsEngineErrorsAndFindsLoggedLinesButNotItsOwn) {
    ScriptedGame g;
    // Must be set before the first frame, when the probe starts. That is why the script still
    // finds 0 errors on its first line and 1 after a single frame.
    g.probe().FailOnStart = true;
    EXPECT_FALSE(
        g.play("expect errors == 0\n"
               "wait 1 frame\n"
               "expect errors == 1\n"
               "expect logged \"probe failed on purpose\"\n"
               "expect logged \"error: Canvas (ScriptProbe) start\"\n"));
    // The first script ran and echoed this very line, so a search that included the runner's own
    // records would find it.
    const auto failure = g.play("expect logged \"wait 1 frame\"\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->problem, "expected logged \"wait 1 frame\" == true; saw false");
}

// The second line would set Done, so a Done that is still false shows it was not run.
TEST(PlaytestRunner, StopsAtTheFirstFailure) {
    ScriptedGame g;
    const auto failure =
        g.play("expect field Canvas:ScriptProbe.Done == true\nsend Canvas Finish\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->where, "t.play:1");
    EXPECT_FALSE(g.probe().Done);
}

TEST(PlaytestRunner, PlaysAnotherScriptInPlaceAndNamesItsFailingLine) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "runner_play";
    std::filesystem::create_directories(dir);
    // The unnamed streams are destroyed at the end of their statements, which flushes and closes
    // the files before the runner loads them.
    std::ofstream(dir / "moves.play") << "send Canvas Finish\nexpect frame == 0\n";
    std::ofstream(dir / "main.play") << "wait 1 frame\nplay moves.play\nsend Canvas Never\n";
    ScriptedGame g;
    // "moves.play" is found beside the script that names it. The wait has brought the game to
    // frame 1, so the played script fails on its second line, "expect frame == 0", and that file
    // and line are reported instead of main.play:2.
    const auto failure = g.runner.run(loadPlaytest(dir / "main.play"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->where, (dir / "moves.play").string() + ":2");
    EXPECT_TRUE(g.probe().Done);  // the played script's first line ran
}

// Goes the whole way from the script through the button's onClick action to the probe's Done, with
// no frame in between.
TEST(PlaytestRunner, ClicksButtons) {
    ScriptedGame g;
    EXPECT_FALSE(g.play("click Canvas/Finish\nexpect field Canvas:ScriptProbe.Done\n"));
    EXPECT_TRUE(g.sink.contains("click Canvas/Finish"));
}

TEST(PlaytestRunner, AClickThatCannotLandFails) {
    struct Case {
        const char* line;
        const char* problem;
    };
    const Case cases[] = {
        {"click Nowhere", "no object named \"Nowhere\""},
        {"click Truck", "Truck has no Button"},
        {"click Canvas/Panel/Hidden", "Canvas/Panel/Hidden is inactive"},
        {"click Canvas/Finish", "Canvas/Finish is not interactable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptedGame g;
        // Set for every case but decisive in the last alone: the others fail earlier, on the
        // object, its missing Button or its inactive parent.
        g.rt.find("Canvas/Finish")->getComponent<Button>()->interactable = false;
        const auto failure = g.play(c.line);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->problem, c.problem);
        EXPECT_FALSE(g.probe().Done);
    }
}

TEST(PlaytestRunner, PressesHoldsAndReleasesHudControls) {
    ScriptedGame g;
    // The script lasts 1.6 s, so the probe's switch to Menu after 1 s would otherwise take the Gas
    // control away halfway through.
    g.probe().LoadScene.clear();  // stay in this scene
    // The value builds up while the control is pressed: about half after 0.1 s, and its top of 1
    // within the 0.5 s hold. Released for 1 s, it falls back to 0.
    EXPECT_FALSE(
        g.play("press control Canvas/Gas\n"
               "wait 0.1s\n"
               "expect field Canvas/Gas:HudControl.inputValue ~ 0.5 tolerance 0.05\n"
               "release control Canvas/Gas\n"
               "wait 1s\n"
               "expect field Canvas/Gas:HudControl.inputValue == 0\n"
               "hold control Canvas/Gas 0.5\n"));
    // A hold lets go by itself at its end. The value still reads 1 because no frame has run since
    // then to bring it down.
    EXPECT_FALSE(g.gas().pressed());
    EXPECT_EQ(g.gas().inputValue(), 1.0f);
    // The waits of 0.1 s and 1 s and the hold of 0.5 s; pressing and releasing take no frames of
    // their own.
    EXPECT_EQ(g.rt.clock().frameCount(), 6 + 60 + 30);

    const auto failure = g.play("press control Truck");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->problem, "Truck has no HUD control");
}

// Releasing must work on a hidden control, so that a script can let go of one that was hidden
// while held. Pressing has no such need and is refused.
TEST(PlaytestRunner, AHiddenControlCannotBePressedButMayBeReleased) {
    ScriptedGame g;
    g.rt.find("Canvas/Gas")->setActive(false);
    EXPECT_FALSE(g.play("release control Canvas/Gas\n"));
    const auto failure = g.play("press control Canvas/Gas\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->problem, "Canvas/Gas is inactive");
}

// After each press or release, one frame passes before Input is asked. The down and up edges are
// read straight after that frame, and either case of the letter names the same key.
TEST(PlaytestRunner, PressesHoldsTapsAndReleasesKeys) {
    ScriptedGame g;
    Input& input = g.rt.service<Input>();
    EXPECT_FALSE(g.play("press key W\nwait 1 frame\n"));
    EXPECT_TRUE(input.getKey("W"));
    EXPECT_TRUE(input.getKeyDown("w"));
    EXPECT_FALSE(g.play("release key W\nwait 1 frame\n"));
    EXPECT_FALSE(input.getKey("W"));
    EXPECT_TRUE(input.getKeyUp("W"));
    // Taken as a difference because the two scripts above already used frames. The hold takes 0.5
    // s, or 30 frames, and the tap one more; both leave their key up.
    const long before = g.rt.clock().frameCount();
    EXPECT_FALSE(g.play("hold key Space 0.5\ntap key X\n"));
    EXPECT_EQ(g.rt.clock().frameCount(), before + 30 + 1);
    EXPECT_FALSE(input.getKey("Space"));
    EXPECT_FALSE(input.getKey("X"));
}

TEST(PlaytestRunner, ARunLimitStopsTheScript) {
    struct Case {
        PlaytestRunner::Settings settings;
        const char* script;
        const char* problem;
    };
    // The settings are the frame length in seconds, the frame limit, the limit in seconds and the
    // relaunch callback. Waiting 1 s needs 60 frames but gets 10. The 0.5 s limit strikes before
    // the line's own 5 s time-out, and is the one named. 100 frames of 0.1 s reach 10 s, so a line
    // held until 20 s is cut off too.
    const Case cases[] = {
        {{1.0f / 60, 10, std::nullopt, {}}, "wait 1s", "the run limit of 10 frames was reached"},
        {{1.0f / 60, std::nullopt, 0.5, {}},
         "wait until scene Nowhere timeout 5",
         "the run limit of 0.5 s was reached"},
        {{0.1f, 100, std::nullopt, {}},
         "at 20 expect frame == 0",
         "the run limit of 100 frames was reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptedGame g(c.settings);
        const auto failure = g.play(c.script);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->problem, c.problem);
    }
}

TEST(PlaytestRunner, AnObjectDoesNotExistOnceDestroyed) {
    ScriptedGame g;
    // No frame runs between this and the script, so the object and its child must drop out of
    // lookups at once. Gone is not the same as inactive: the "active == false" check below fails
    // instead of holding.
    g.rt.destroy(g.rt.find("Canvas")->transform().find("Panel")->gameObject());
    EXPECT_FALSE(
        g.play("expect exists Canvas/Panel false\nexpect exists Canvas/Panel/Hidden false\n"));
    const auto failure = g.play("expect active Canvas/Panel == false\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->problem,
              "expected active Canvas/Panel == false; saw no object named \"Canvas/Panel\"");
}

TEST(PlaytestRunner, WritesFieldsAsASceneFileSetsThem) {
    ScriptedGame g;
    // Needed by the last script, where "@Spare" names a template rather than an object in the
    // scene.
    g.rt.createTemplate("Spare");
    // Values take the form their field needs: a list may be written bare as "7 8 9", a reference
    // as a path, even to an inactive object, and button actions as a JSON array. null clears a
    // reference.
    const auto failure = g.play(
        "set field Canvas:ScriptProbe.Done true\n"
        "set field Canvas:ScriptProbe.Count -4\n"
        "set field Canvas:ScriptProbe.Level 0.5\n"
        "set field Canvas:ScriptProbe.Label \"two words\"\n"
        "set field Canvas:ScriptProbe.Marks 7 8 9\n"
        "set field Canvas:ScriptProbe.Target Canvas/Panel/Hidden\n"
        "expect field Canvas:ScriptProbe.Target == Canvas/Panel/Hidden\n"
        "set field Canvas:ScriptProbe.Target null\n"
        "expect field Canvas:ScriptProbe.Target == null\n"
        "set field Canvas/Panel/Hidden:Button.interactable false\n"
        "expect field Canvas/Panel/Hidden:Button.interactable == false\n"
        "set field Canvas/Finish:Button.onClick [{\"target\": \"Canvas\", \"message\": \"Add\", "
        "\"argument\": 2}]\n"
        "click Canvas/Finish\n");
    EXPECT_FALSE(failure) << failure->text();
    const ScriptProbe& probe = g.probe();
    EXPECT_TRUE(probe.Done);
    // -4 was written by the script; the 2 came from the click, through the action that the script
    // had just set on the button.
    EXPECT_EQ(probe.Count, -4 + 2);
    EXPECT_EQ(probe.Level, 0.5f);
    EXPECT_EQ(probe.Label, "two words");
    EXPECT_EQ(probe.Marks, (std::vector<int>{7, 8, 9}));

    EXPECT_FALSE(g.play("set field Canvas:ScriptProbe.Target @Spare\n"));
    // The field refers to the template itself, not to an object made from it.
    EXPECT_EQ(probe.Target.get(), g.rt.findTemplate("Spare"));
}

TEST(PlaytestRunner, AFieldThatCannotBeWrittenFailsAndSaysWhy) {
    struct Case {
        const char* line;
        const char* problem;
    };
    // A value that does not fit is reported with its component, field and, inside a list, the
    // index of the bad item: Marks[1] is the "x" after a good 1. When the object or component is
    // missing, the message speaks of that instead.
    const Case cases[] = {
        {"set field Canvas:ScriptProbe.Count \"three\"",
         "ScriptProbe.Count: expected an integer, got string"},
        {"set field Canvas:ScriptProbe.Marks [1, \"x\"]",
         "ScriptProbe.Marks[1]: expected an integer, got string"},
        {"set field Canvas:ScriptProbe.Target Nowhere",
         "ScriptProbe.Target: no object named \"Nowhere\""},
        {"set field Canvas:ScriptProbe.Target 3",
         "ScriptProbe.Target: expected an object path, got number"},
        {"set field Canvas/Finish:Button.onClick [{\"target\": \"Nowhere\", \"message\": \"Add\"}]",
         "Button.onClick[0].target: no object named \"Nowhere\""},
        {"set field Nowhere:ScriptProbe.Done true", "no object named \"Nowhere\""},
        {"set field Truck:ScriptProbe.Done true", "Truck has no ScriptProbe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptedGame g;
        const auto failure = g.play(c.line);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->problem, c.problem);
    }
}

// A game that can be quit and started again: the runtime goes, the store stays.
struct RelaunchedGame {
    // The runtime must exist before the runner that takes a reference to it, and the scene loads
    // after both. The callback captures this, so the fixture must stay where it was built.
    RelaunchedGame() {
        launch();
        runner.emplace(*rt, PlaytestRunner::Settings{1.0f / 60, {}, {}, [this](LogSink& listener) {
                                                         return relaunch(listener);
                                                     }});
        rt->scenes().loadNow("Start");
    }
    // Everything a fresh start needs except loading the scene. That is left to the callers, who
    // attach a listener to the log first.
    void launch() {
        rt = std::make_unique<Runtime>();
        rt->setPrefs(store);
        addScenes(*rt);
    }

    PlaytestRunner::Relaunched relaunch(LogSink& listener) {
        // The old game goes first, so whatever its objects save on being destroyed is in the store
        // before the new one starts. Assigning the new runtime in launch() alone would build it
        // while the old one still lived.
        rt.reset();
        launch();
        // Attached before the load, so that the new game's "loaded Start" is counted along with
        // the first.
        rt->log().addSink(&listener);
        // A text in the result means the start failed. The runtime returned with it is alive but
        // has no scene loaded.
        if (!restartProblem.empty()) return {*rt, restartProblem};
        rt->scenes().loadNow("Start");
        return {*rt, {}};
    }

    std::optional<PlaytestFailure> play(const std::string& script) {
        return runner->run(parsePlaytest(script, "t.play"));
    }

    // Declared before the runtime, so it outlives it: objects may still write a preference while
    // the runtime is torn down.
    MemoryPreferences store;
    std::unique_ptr<Runtime> rt;
    std::optional<PlaytestRunner> runner;  // goes before the runtime it listens to
    std::string restartProblem;            // the next start fails with it when set
};

TEST(PlaytestRunnerRelaunch, StartsAgainOnTheSameStoreAndKeepsTheRunsClockAndLog) {
    // The frame count starts again with the game, but the run's clock does not: the relaunch comes
    // at 0.5 s, so "at 0.75" is 0.25 s later, frame 15. Preferences last, including the one the
    // probe saves on being destroyed, while a field set by the script is back to its default. Menu
    // is loaded once, since the first game stopped at 0.5 s, before its probe was due to switch.
    RelaunchedGame g;
    EXPECT_FALSE(
        g.play("set pref Kept int 7\n"
               "set field Canvas:ScriptProbe.SaveOnDestroy true\n"
               "wait 0.5s\n"
               "relaunch\n"
               "expect scene Start\n"
               "expect frame == 0\n"
               "expect pref Kept == 7\n"
               "expect pref ProbeGone == 1\n"
               "expect field Canvas:ScriptProbe.SaveOnDestroy == false\n"
               "expect timesLogged \"loaded Start\" == 2\n"
               "at 0.75 expect frame == 15\n"
               "wait until scene Menu timeout 5\n"
               "relaunch\n"
               "expect timesLogged \"loaded Menu\" == 1\n"));
    EXPECT_EQ(g.rt->scenes().activeSceneName(), "Start");
}

TEST(PlaytestRunnerRelaunch, AGameThatDoesNotStartAgainFailsTheLine) {
    RelaunchedGame g;
    g.restartProblem = "the scene \"Start\" failed to load";
    const auto failure = g.play("wait 1 frame\nrelaunch\nexpect scene Start\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->where, "t.play:2");
    EXPECT_EQ(failure->problem, "the game did not start again: the scene \"Start\" failed to load");
}

TEST(PlaytestRunnerRelaunch, NeedsAGameThatCanStartAgain) {
    // This fixture's default settings carry no relaunch callback.
    ScriptedGame g;
    const auto failure = g.play("relaunch\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->problem, "this run cannot relaunch the game");
}

// A drive line that cannot start names what it expected and what it found, and never hangs.
TEST(PlaytestRunner, ADriveWithNothingToDriveFailsItsLine) {
    struct Case {
        const char* line;
        const char* problem;
    };
    // None of these games has a vehicle tagged "Player", yet only the last case says so: the goal
    // is checked before the vehicle. Truck exists and is active, so it will do as a place to drive
    // to, but not as a route, which needs children.
    const Case cases[] = {
        {"drive route Nowhere",
         "expected an active route object whose children are its waypoints; there is no object "
         "named \"Nowhere\""},
        {"drive route Truck",
         "expected an active route object whose children are its "
         "waypoints; Truck has no children"},
        {"drive to Canvas/Panel",
         "expected an active object to drive to; Canvas/Panel is inactive"},
        {"drive to Truck timeout 5",
         "there is no vehicle tagged \"Player\" to drive (free drive without one, or it was "
         "destroyed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptedGame g;
        const auto failure = g.play(std::string("wait 1 frame\n") + c.line + "\n");
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->where, "t.play:2");
        EXPECT_EQ(failure->problem, c.problem);
        // The lines fail at once instead of running into a time-out; the 5 s in the last case
        // would be 300 frames.
        EXPECT_LT(g.rt.clock().frameCount(), 5);
    }
}

// A bar under the turned truck: its pose in its parent's space, where scale-driven behaviours
// (bars, pulses, easing) are specified, next to its world pose.
TEST(PlaytestRunner, ReadsAnObjectsLocalPose) {
    ScriptedGame g;
    Transform& bar = g.rt.createObject("Bar", &g.rt.find("Truck")->transform()).transform();
    // The truck at (1, 2, 3) turns local +z into world +x, so (0, 1, 2) becomes (1 + 2, 2 + 1, 3)
    // = (3, 3, 3). The local values are compared with ==, the world position with a small
    // tolerance because it has gone through the rotation.
    bar.setLocalPosition({0, 1, 2});
    bar.setLocalEulerAngles({0, 0, 30});
    bar.setLocalScale({0.5f, 1, 1});
    EXPECT_FALSE(
        g.play("expect localPosition Truck/Bar == 0 1 2\n"
               "expect position Truck/Bar ~ 3 3 3 tolerance 0.001\n"
               "expect localRotation Truck/Bar == 0 0 30\n"
               "expect localScale Truck/Bar == 0.5 1 1\n"
               "print localScale Truck/Bar\n"));
    EXPECT_TRUE(g.sink.contains("line 5: localScale Truck/Bar = [0.5, 1, 1]"));
    // With ~ and no tolerance written, 0.01 applies, and the message states it.
    const auto failure = g.play("expect localScale Truck/Bar ~ 1 1 1\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->problem,
              "expected localScale Truck/Bar ~ 1 1 1 tolerance 0.01; saw [0.5, 1, 1]");
}

// A vehicle that goes nowhere: a "Player" with a controller and no wheels. The drive never
// hangs: it gives up at its time-out, when the vehicle is gone (here with its scene, which the
// probe changes after 1 s), or, stuck with no lever to back up with, once stuck.
TEST(PlaytestRunner, ADriveThatGetsNowhereFailsAndLetsGo) {
    struct Case {
        const char* line;
        bool sceneChanges;
        const char* problem;
        long frames;  // about how many frames it took
    };
    // Half a second is 30 frames, the scene change comes at 60, and about 3 s without headway,
    // near 180, count as stuck. The 37.0 m leaves height out: from (1, 2, 3) to (1, 0, 40) is 37
    // along the ground but 37.05, shown as 37.1, in a straight line.
    const Case cases[] = {
        {"drive to Finish timeout 0.5", false,
         "timed out after 0.5 s at (1.0, 2.0, 3.0), heading for waypoint 1 of 1 (Finish), 37.0 m "
         "away",
         31},
        {"drive to Finish", true,
         "there is no vehicle tagged \"Player\" to drive (free drive without one, or it was "
         "destroyed)",
         60},
        {"drive to Finish", false, "stuck, and there is no gear lever to back up with", 181},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptedGame g;
        // Puts the switch to Menu out of reach. The stuck case takes some 3 s and would otherwise
        // lose its vehicle after 1 s.
        if (!c.sceneChanges) g.probe().LoadAfter = 1000;
        GameObject& truck = *g.rt.find("Truck");
        // The tag is how a drive finds its vehicle; without it these cases would fail at once.
        truck.setTag("Player");
        truck.addComponent<VehicleController>();
        g.rt.find("Canvas/Finish")->transform().setPosition({1, 0, 40});
        const auto failure = g.play(std::string(c.line) + "\n");
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->problem, c.problem);
        EXPECT_NEAR(static_cast<double>(g.rt.clock().frameCount()), c.frames, 2);
        // The gas is a key held down in Input, so a failed drive has to release it, or it would
        // stay down for whatever runs next.
        EXPECT_FALSE(g.rt.service<Input>().getKey("w")) << "the gas is let go";
    }
}

}  // namespace
}  // namespace offroad
