/*
 * Loads a small level from JSON into a Runtime and drives the pause menu on its canvas as a
 * running game would: a test sets an outcome flag or sends a button's message, runs whole frames,
 * then reads scales, panels, the clock and the stored preferences. The fixture loads the level and
 * runs its first frame before each test body. Preferences outlive a scene load while the level's
 * components do not, so tests that load the level again reset the keys they depend on and fetch
 * the menu anew.
 */
#include "game/flow/PauseResumeMenu.h"

#include <gtest/gtest.h>

#include "engine/platform/DeviceInfo.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasScaler.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Gives the tens of the progress code: finishing state 1 of this scene stores 3 * 10 + 1 = 31.
constexpr int kLevelIndex = 3;

// A level canvas with its HUD, pause menu and end panels, three mission states with their
// vehicles, and the ad manager the buttons go through.
constexpr const char* kLevel = R"({
  "name": "Level3",
  "objects": [
    { "name": "Ads", "components": [ { "type": "AdsManager" } ] },
    { "name": "GameCanvas", "tag": "GameController",
      "components": [
        { "type": "CanvasScaler" },
        { "type": "PauseResumeMenu", "InGame": "GameCanvas/InGame", "PauseMenu": "GameCanvas/PauseMenu",
          "Elementals": "GameCanvas/PauseMenu/Elementals", "myScale": "GameCanvas" },
        { "type": "SelectStateAndCar", "States": "States", "vehicles": "Vehicles", "MaxState": 2 },
        { "type": "ReklamInterstitial" } ],
      "children": [
        { "name": "InGame" },
        { "name": "PauseMenu", "scale": [0, 0, 0], "children": [
          { "name": "Elementals", "children": [
            { "name": "Fail", "active": false }, { "name": "Finish", "active": false }, { "name": "Pause" } ] } ] },
        { "name": "OptionsMenu", "children": [ { "name": "OptionsPanel", "active": false } ] },
        { "name": "Info" },
        { "name": "Fader" } ] },
    { "name": "States", "children": [ { "name": "S0" }, { "name": "S1" }, { "name": "S2" } ] },
    { "name": "Vehicles", "children": [ { "name": "V0" }, { "name": "V1" }, { "name": "V2" } ] }
  ]
})";

// Begins in state 1 of a level whose MaxState is 2, so NextLevel still has a state to go to unless
// a test stores LevelState 2 first.
class PauseResumeMenuTest : public ::testing::Test {
  protected:
    PauseResumeMenuTest() {
        rt.log().addSink(&sink);
        rt.scenes().addScene({kLevelIndex, "Level3", {}, [](Runtime& r) {
                                  SceneLoader(r, ".").loadText(kLevel, "Level3.json");
                              }});
        // Nothing in this scene starts a further load, so the runtime stays on it and
        // leftForLoading can see that the change has begun.
        rt.scenes().addScene(
            {6, "Loading", {}, [](Runtime& r) { r.createObject("LoadingThing"); }});
        // Both keys are written before the load, so they are in place when the level's components
        // start in the first frame.
        prefs().setInt("LoadLevel", kLevelIndex);
        prefs().setInt("LevelState", 1);
        EXPECT_TRUE(rt.scenes().loadNow("Level3"));
        rt.frame(kFrame);
        menu = rt.require("GameCanvas").getComponent<PauseResumeMenu>();
    }
    PreferencesStore& prefs() { return rt.prefs(); }
    // The path is relative to GameCanvas and must exist, since the result of find is dereferenced
    // unchecked. Inactive children are found too, which the checks for hidden panels rely on.
    Transform& canvasChild(const char* path) {
        return *rt.require("GameCanvas").transform().find(path);
    }
    // Reads the object's own flag, so a panel counts as active even while PauseMenu is scaled to
    // zero.
    bool active(const char* path) { return canvasChild(path).gameObject().activeSelf(); }
    float hudScale() { return canvasChild("InGame").localScale().x; }
    float menuScale() { return canvasChild("PauseMenu").localScale().x; }
    // Sends the operation by name to the canvas object, the same route the scene's buttons take;
    // UnPauser toggles, so one press pauses and the next resumes.
    void press(const char* operation) { rt.sendMessage(menu->gameObject(), operation); }
    // The scene change has begun once the loading screen is up.
    bool leftForLoading() {
        rt.frame(kFrame);
        return rt.scenes().activeSceneName() == "Loading";
    }

    // Declared before the runtime, whose log keeps a pointer to it: members are destroyed in
    // reverse order, so the sink outlives the log.
    CaptureSink sink;
    Runtime rt;
    // Points into the loaded scene, so it must be fetched again after every loadNow.
    PauseResumeMenu* menu = nullptr;
};

TEST_F(PauseResumeMenuTest, ScalesItsCanvasWhenTheLevelStarts) {
    // A second runtime, because the fixture's level has already started at the default size and
    // here the size must be set before the first frame.
    Runtime other;
    other.service<Screen>().width = 2340;
    other.service<Screen>().height = 1080;
    SceneLoader(other, ".").loadText(kLevel, "Level3.json");
    other.frame(kFrame);
    // 1080 / 2340 = 0.4615 falls 0.0385 short of one half, and that is taken off 2340 / 1520 =
    // 1.5395.
    EXPECT_NEAR(other.require("GameCanvas").getComponent<CanvasScaler>()->scaleFactor, 1.5010f,
                1e-4);
}

// A window resized or switched to full screen mid-level: the canvas takes the new factor on the
// next frame, whether the game is running or paused, and keeps it while the size stays.
TEST_F(PauseResumeMenuTest, TheCanvasFollowsTheScreenWhenItChangesSizeMidLevel) {
    CanvasScaler& scaler = *rt.require("GameCanvas").getComponent<CanvasScaler>();
    ASSERT_NEAR(scaler.scaleFactor, 1920 / 1520.f, 1e-4);
    Screen& screen = rt.service<Screen>();
    screen.width = 2340;
    screen.height = 1080;
    rt.frame(kFrame);
    EXPECT_NEAR(scaler.scaleFactor, 1.5010f, 1e-4);
    scaler.scaleFactor = 0.5f;  // a hand-set factor stands until the size changes again
    rt.frame(kFrame);
    EXPECT_EQ(scaler.scaleFactor, 0.5f);
    // Pauses the level, so the second resize is met on the paused path through the frame.
    press("UnPauser");
    rt.frame(kFrame);
    screen.width = 1520;
    screen.height = 1140;
    rt.frame(kFrame);
    EXPECT_NEAR(scaler.scaleFactor, 1.0f, 1e-4);
}

TEST_F(PauseResumeMenuTest, PausingEasesTimeTowardsAStopFrameByFrame) {
    press("UnPauser");
    ASSERT_TRUE(menu->pause);
    std::vector<float> scales;
    std::vector<float> huds;
    for (int frame = 1; frame <= 30; ++frame) {
        // Read before the frame, because the frame sets the step from this value and then lowers
        // the time scale. Over thirty frames the smallest value is about 0.08, giving a step of
        // 0.0016, so the floor of 0.0001 is not reached here.
        const float before = rt.clock().timeScale();
        rt.frame(kFrame);
        // The step follows the time scale the frame began with.
        EXPECT_NEAR(rt.clock().fixedDeltaTime(), std::max(before * 0.02f, 0.0001f), 1e-6);
        scales.push_back(rt.clock().timeScale());
        huds.push_back(hudScale());
    }
    // Each frame keeps 1 - 5/60 of the time scale: about 8.3 % less.
    EXPECT_NEAR(scales[0], 1.0f - 5.0f / 60, 1e-5);
    // The ratio tells geometric easing from a fixed step: 0.9167 then 0.8403 keeps the ratio at
    // 0.9167, while taking 5/60 off each time would give 0.8333 and a ratio of 0.909.
    EXPECT_NEAR(scales[1] / scales[0], 1.0f - 5.0f / 60, 1e-4);
    EXPECT_GT(scales.back(), 0.0f) << "time slows geometrically and never quite stops";
    // The HUD grows by ten frame times a frame: out of view (scale 4) after 18 frames.
    EXPECT_LT(huds[16], 3.9f);
    // From scale 1 the HUD gains 10/60 a frame: 1 + 17/6 = 3.83 after the seventeenth frame, 4
    // after the eighteenth. The gain stays the same although the time scale is falling, so it does
    // not run on slowed time.
    EXPECT_NEAR(huds[17], 4.0f, 1e-4);
    EXPECT_FLOAT_EQ(huds.back(), 4.0f);
    EXPECT_FLOAT_EQ(menuScale(), 1.0f);

    // Resuming has no easing: a single frame restores the clock, the step and both scales.
    press("UnPauser");
    rt.frame(kFrame);
    EXPECT_FALSE(menu->pause);
    EXPECT_FLOAT_EQ(rt.clock().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(rt.clock().fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(hudScale(), 1.0f);
    EXPECT_FLOAT_EQ(menuScale(), 0.0f);
}

TEST_F(PauseResumeMenuTest, AFinishSavesTheProgressCodeOnceAndOnlyUpwards) {
    struct Case {
        const char* name;
        std::optional<int> before;
        int after;
    };
    // Each case finishes state 1, code 31, over a different stored value; the higher of the two
    // must remain.
    const Case cases[] = {
        {"first finish", std::nullopt, 31},
        {"raises lower progress", 25, 31},
        {"a mission finished before changes nothing", 34, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) {
            prefs().setInt("LastFinished", *c.before);
        } else {
            // The store is shared by all cases, so the key left by the case before has to go for
            // this to count as a first finish.
            prefs().deleteKey("LastFinished");
        }
        // A fresh load gives a component that has not saved yet; the save is made once per scene
        // run.
        ASSERT_TRUE(rt.scenes().loadNow("Level3"));
        rt.frame(kFrame);
        menu = rt.require("GameCanvas").getComponent<PauseResumeMenu>();
        menu->GameFinished = true;
        rt.frame(kFrame);
        EXPECT_EQ(prefs().getInt("LastFinished"), c.after);
        EXPECT_TRUE(menu->pause);
        EXPECT_TRUE(active("PauseMenu/Elementals/Finish"));
        EXPECT_FALSE(active("PauseMenu/Elementals/Fail"));
        EXPECT_FALSE(active("PauseMenu/Elementals/Pause"));
        // Later cases follow one that had slowed the clock, so this also shows that a newly loaded
        // level runs at full speed.
        EXPECT_FLOAT_EQ(rt.clock().timeScale(), 1.0f) << "the easing starts on the next frame";
        // Once per scene run, whatever happens to the store afterwards.
        prefs().setInt("LastFinished", 0);
        // GameFinished is still set during these frames, and 31 is above the stored 0, so a second
        // save would show up as 31.
        rt.runFrames(3, kFrame);
        EXPECT_EQ(prefs().getInt("LastFinished"), 0);
        EXPECT_LT(rt.clock().timeScale(), 1.0f);
    }
}

// Saving and choosing the panel are separate decisions: the finish flag alone decides the save,
// while the fail flag wins the panel.
TEST_F(PauseResumeMenuTest, BothFlagsSaveTheFinishButShowTheFailPanel) {
    menu->GameFinished = true;
    menu->GameFailed = true;
    rt.frame(kFrame);
    EXPECT_EQ(prefs().getInt("LastFinished"), 31);
    EXPECT_TRUE(active("PauseMenu/Elementals/Fail"));
    EXPECT_FALSE(active("PauseMenu/Elementals/Finish"));
    EXPECT_FALSE(active("PauseMenu/Elementals/Pause"));
}

TEST_F(PauseResumeMenuTest, AFailShowsTheFailPanelAndSavesNothing) {
    menu->GameFailed = true;
    rt.frame(kFrame);
    EXPECT_TRUE(menu->pause);
    EXPECT_TRUE(active("PauseMenu/Elementals/Fail"));
    EXPECT_FALSE(prefs().hasKey("LastFinished"));
}

TEST_F(PauseResumeMenuTest, ResumingOnTheFinishPanelAsksForAnAdAndThePanelStays) {
    menu->GameFinished = true;
    rt.frame(kFrame);
    // Drops the lines logged so far, so the ad request found below must come from the press.
    sink.clear();
    press("UnPauser");
    EXPECT_FALSE(menu->pause);
    EXPECT_TRUE(sink.contains("// 17.5")) << "a paced interstitial was asked for";
    // Resuming clears pause but not GameFinished, so the next frame pauses the level again with
    // the same panel.
    rt.frame(kFrame);
    EXPECT_TRUE(menu->pause);
    EXPECT_TRUE(active("PauseMenu/Elementals/Finish"));
}

TEST_F(PauseResumeMenuTest, WithoutAHudTheLevelNeverPausesOrEnds) {
    // Clears the reference, not the object: without it the frame's work does not reach the outcome
    // flags.
    menu->InGame.reset();
    menu->GameFinished = true;
    rt.runFrames(3, kFrame);
    EXPECT_FALSE(menu->pause);
    EXPECT_FALSE(prefs().hasKey("LastFinished"));
}

TEST_F(PauseResumeMenuTest, TheButtonsLeaveThroughTheSceneChange) {
    struct Case {
        const char* name;
        const char* operation;
        bool tutorial;
        int levelState;
        int loadLevel;
        int stateAfter;
        std::optional<int> elementNo;
    };
    // MaxState is 2, so from state 1 NextLevel stores state 2 and keeps the scene. From state 2 it
    // stores LoadLevel 0 and ElementNo 2, one less than build index 3, and leaves LevelState
    // alone. The tutorial goes to scene 2 with state 0 instead.
    const Case cases[] = {
        {"restart plays the same mission", "Restart", false, 1, kLevelIndex, 1, std::nullopt},
        {"next goes to the next state", "NextLevel", false, 1, kLevelIndex, 2, std::nullopt},
        {"after the last state, the menu on this scene's page", "NextLevel", false, 2, 0, 2, 2},
        {"the tutorial leads to the first career mission", "NextLevel", true, 0, 2, 0,
         std::nullopt},
        {"menu", "MainMenu", false, 1, 0, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs().setInt("LevelState", c.levelState);
        prefs().setInt("LoadLevel", kLevelIndex);
        prefs().setInt("GameMode", 0);
        prefs().deleteKey("ElementNo");
        ASSERT_TRUE(rt.scenes().loadNow("Level3"));
        rt.frame(kFrame);
        menu = rt.require("GameCanvas").getComponent<PauseResumeMenu>();
        // Set after the first frame and before the press, since the flag is read when the button's
        // operation runs.
        menu->Tutorial = c.tutorial;
        press(c.operation);
        EXPECT_EQ(prefs().getInt("LoadLevel"), c.loadLevel);
        EXPECT_EQ(prefs().getInt("LevelState"), c.stateAfter);
        EXPECT_EQ(prefs().getInt("GameMode"), 0);
        EXPECT_EQ(prefs().hasKey("ElementNo"), c.elementNo.has_value());
        // The default of -1 tells a missing key from a stored page 0.
        EXPECT_EQ(prefs().getInt("ElementNo", -1), c.elementNo.value_or(-1));
        EXPECT_TRUE(leftForLoading());
    }
}

// OptionsMenu is child 2 of five on the canvas. Opening moves it to index 3, above Info, while
// Fader keeps index 4 and so still draws over it.
TEST_F(PauseResumeMenuTest, OptionsOpenAboveAllButTheLastSiblingAndClose) {
    press("OptionsOnOff");
    EXPECT_TRUE(active("OptionsMenu/OptionsPanel"));
    EXPECT_EQ(canvasChild("OptionsMenu").siblingIndex(), 3);
    press("OptionsOnOff");
    EXPECT_FALSE(active("OptionsMenu/OptionsPanel"));
}

}  // namespace
}  // namespace offroad
