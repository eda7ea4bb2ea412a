/*
 * Plays scene changes between tiny scenes, each built in code and recognised by its name, with the
 * routing components under test placed in them. A launch goes from start-up to the consent page or
 * the menu; from the menu, Show leads to the loading screen, which loads the scene stored under
 * LoadLevel. Preferences carry the decisions from one scene to the next, so tests write them
 * before the step that reads them. The canvas scale rule and the rate prompt's counter are also
 * checked through tables of cases.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/MemoryPreferences.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/sdk/RateDialog.h"
#include "engine/ui/CanvasScaler.h"
#include "game/flow/CanvasScaleRule.h"
#include "game/flow/Loading.h"
#include "game/flow/ReklamInterstitial.h"
#include "game/services/AdsManager.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The road of a scene change with one marker object per scene: the start-up scene with the ad
// manager, the consent page, the menu with its scene-change camera, the loading screen and one
// level.
void addFlowScenes(Runtime& rt) {
    // The numbers are build indices, which LoadLevel refers to; they have gaps, so an index such
    // as 9 names no scene.
    SceneManager& scenes = rt.scenes();
    scenes.addScene({0, "Startup", {}, [](Runtime& r) {
                         r.createObject("Ads").addComponent<AdsManager>();
                         // The lower-case loading is a different type from the Loading that scene
                         // 6 puts on its canvas; this one belongs to start-up.
                         r.createObject("Router").addComponent<loading>();
                     }});
    scenes.addScene({2, "Level2", {}, [](Runtime& r) { r.createObject("Level2Thing"); }});
    scenes.addScene({6, "Loading", {}, [](Runtime& r) {
                         GameObject& canvas = r.createObject("LoadingCanvas");
                         auto& scaler = canvas.addComponent<CanvasScaler>();
                         GameObject& bar = r.createObject("Bar", &canvas.transform());
                         auto& screen = canvas.addComponent<Loading>();
                         // The references a scene file would fill in are set by hand, before the
                         // first frame uses them.
                         screen.myBar = &bar.transform();
                         screen.myScale = &scaler;
                     }});
    scenes.addScene({7, "GDPR", {}, [](Runtime& r) { r.createObject("ConsentPage"); }});
    scenes.addScene({8, "Menu", {}, [](Runtime& r) {
                         GameObject& camera = r.createObject("Main Camera");
                         camera.setTag("MainCamera");
                         camera.addComponent<ReklamInterstitial>();
                     }});
}

// The store and the sink are declared before the runtime that refers to them, so they are
// destroyed after it.
class SceneChangeTest : public ::testing::Test {
  protected:
    SceneChangeTest() {
        rt.log().addSink(&sink);
        rt.setPrefs(store);
        addFlowScenes(rt);
    }
    PreferencesStore& prefs() { return store; }
    // One frame is enough to leave start-up: afterwards the active scene is the consent page or
    // the menu, depending on result_gdpr.
    void launch() {
        ASSERT_TRUE(rt.scenes().loadNow("Startup"));
        rt.frame(kFrame);
    }
    void frames(int n) { rt.runFrames(n, kFrame); }
    const std::string& scene() { return rt.scenes().activeSceneName(); }

    CaptureSink sink;
    MemoryPreferences store;
    Runtime rt;
};

TEST_F(SceneChangeTest, StartUpShowsTheConsentPageUntilItIsAnswered) {
    struct Case {
        const char* name;
        // Holds a typed value, so a case can store a float where an integer is expected; empty
        // means the key is absent.
        std::optional<PreferencesStore::Stored> answered;
        const char* first;
    };
    const Case cases[] = {
        {"fresh installation", std::nullopt, "GDPR"},
        {"unanswered", 0, "GDPR"},
        {"answered", 1, "Menu"},
        {"a misread flag counts as unanswered", 1.0f, "GDPR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case launches on its own store and runtime, so no answer carries over. The store
        // comes first because the runtime must not outlive it.
        MemoryPreferences launchStore;
        // Writes the value with its own type, which setInt could not do for 1.0f.
        if (c.answered) launchStore.write("result_gdpr", *c.answered);
        Runtime launchRt;
        launchRt.setPrefs(launchStore);
        addFlowScenes(launchRt);
        ASSERT_TRUE(launchRt.scenes().loadNow("Startup"));
        launchRt.frame(kFrame);
        EXPECT_EQ(launchRt.scenes().activeSceneName(), c.first);
    }
}

TEST_F(SceneChangeTest, ShowLeadsThroughTheLoadingScreenToTheStoredScene) {
    // With consent answered, start-up goes straight to the menu, where the object that receives
    // Show lives.
    prefs().setInt("result_gdpr", 1);
    launch();
    ASSERT_EQ(scene(), "Menu");
    prefs().setInt("LoadLevel", 2);
    rt.sendMessage(rt.require("Main Camera"), "Show");
    rt.frame(kFrame);
    ASSERT_EQ(scene(), "Loading") << "no interstitial is due in the first seconds of a run";

    std::vector<float> bar;
    // The limit of ten samples ends the loop if the load stalls, so the test fails instead of
    // hanging.
    while (scene() == "Loading" && bar.size() < 10) {
        rt.frame(kFrame);
        // The frame that completes the load has already replaced the scene, so its bar is gone and
        // adds no sample: four frames give three values.
        if (GameObject* b = rt.find("LoadingCanvas/Bar"))
            bar.push_back(b->transform().localScale().x);
    }
    EXPECT_EQ(scene(), "Level2");
    // The bar shows the progress the frame began with; the load completes at the end of the
    // fourth frame, while the bar stands at three quarters.
    EXPECT_EQ(bar, (std::vector<float>{0.0f, 0.25f, 0.5f}));
    // The ad manager made in start-up is still there after three scene changes, and the static
    // Instance still points to it.
    EXPECT_EQ(AdsManager::Instance, rt.find("Ads")->getComponent<AdsManager>());
}

TEST_F(SceneChangeTest, LoadLevelZeroReturnsThroughStartUpToTheMenu) {
    prefs().setInt("result_gdpr", 1);
    launch();
    prefs().setInt("LoadLevel", 0);
    rt.sendMessage(rt.require("Main Camera"), "Show");
    frames(8);
    EXPECT_EQ(scene(), "Menu");
    // The menu is active both before and after, so its name alone would not prove the trip.
    // Start-up and menu account for two loads at launch; the way back adds the loading screen,
    // start-up and the menu again.
    EXPECT_GE(rt.scenes().loadsCompleted(), 4);
}

TEST_F(SceneChangeTest, ALoadLevelOutsideTheBuildReturnsToTheMenu) {
    prefs().setInt("result_gdpr", 1);
    launch();
    prefs().setInt("LoadLevel", 9);
    rt.sendMessage(rt.require("Main Camera"), "Show");
    frames(3);
    EXPECT_EQ(scene(), "Menu");
    EXPECT_TRUE(sink.contains("LoadLevel 9 names no scene of the build; back to the menu"));
}

TEST_F(SceneChangeTest, TheLoadingScreenScalesItsCanvasToTheScreenAndFollowsAResize) {
    rt.service<Screen>().width = 2340;
    rt.service<Screen>().height = 1080;
    // A valid target keeps the loading screen from turning back to the menu.
    prefs().setInt("LoadLevel", 2);
    ASSERT_TRUE(rt.scenes().loadNow("Loading"));
    rt.frame(kFrame);
    CanvasScaler& scaler = *rt.require("LoadingCanvas").getComponent<CanvasScaler>();
    EXPECT_NEAR(scaler.scaleFactor, 1.5010f, 1e-4);
    // The window resized while the level loads.
    rt.service<Screen>().width = 1520;
    rt.service<Screen>().height = 1140;
    // Still within the load, which takes four frames, so the canvas and the scaler reference are
    // valid.
    rt.frame(kFrame);
    EXPECT_NEAR(scaler.scaleFactor, 1.0f, 1e-4);
}

// The factor is width / 1520, less the amount by which height / width falls short of 0.5. At a
// ratio of one half or more nothing is taken off.
TEST(CanvasScaleRule, ScreensWiderThanTwoToOneGetASmallerFactor) {
    struct Case {
        int width, height;
        float factor;
    };
    const Case cases[] = {
        {2340, 1080, 1.5010f},        // 0.4615 high: 1.5395 - 0.0385
        {1920, 1080, 1.2632f},        // taller than 2:1: width / 1520
        {2160, 1080, 2160 / 1520.f},  // exactly 2:1 takes the second branch, with nothing taken off
        {1520, 1140, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_NEAR(canvasScaleFactor(c.width, c.height), c.factor, 1e-4);
    }
}

// A seed whose first draw from 1 to 3 is `draw`.
std::uint64_t seedDrawing(int draw) {
    // The search has no end of its own, so draw must be 1, 2 or 3. A new generator for each seed
    // makes the tested draw its first.
    for (std::uint64_t seed = 1;; ++seed) {
        Random probe(seed);
        if (probe.range(1, 4) == draw) return seed;
    }
}

// The stored count is raised by one, and the prompt needs both a due count and a draw of 2. From 8
// the new count is 9: draw 2 shows the prompt and stores 0, while draws 1 and 3 store 9. In these
// cases 9 and 13 are due, but 1, 8, 10 and 14 are not. No launch is made, because the menu's own
// ReklamInterstitial would count as well.
TEST_F(SceneChangeTest, EveryNewSceneChangeObjectCountsTowardsTheRatePrompt) {
    struct Case {
        std::optional<int> count;
        int draw;
        bool prompt;
        int stored;
    };
    const Case cases[] = {
        {std::nullopt, 2, false, 1},
        {7, 2, false, 8},
        {8, 2, true, 0},
        {8, 1, false, 9},
        {8, 3, false, 9},
        {9, 2, false, 10},
        {12, 2, true, 0},
        {13, 2, false, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count.value_or(-1) << ", draw " << c.draw);
        if (c.count) {
            prefs().setInt("countHowManyTimes", *c.count);
        } else {
            prefs().deleteKey("countHowManyTimes");
        }
        // Seeded right before the component is added, so that its draw is the first one from this
        // seed.
        rt.random().seed(seedDrawing(c.draw));
        // The dialog's calls pile up over the cases, so each case compares with the number before
        // it.
        const auto before = rt.service<RateDialog>().calls().size();
        // Adding the component is enough to count; no frame is run.
        rt.createObject("Changer").addComponent<ReklamInterstitial>();
        const auto& calls = rt.service<RateDialog>().calls();
        // Must stop the test on a mismatch, since back() below needs at least one call.
        ASSERT_EQ(calls.size(), before + (c.prompt ? 1 : 0));
        if (c.prompt) {
            EXPECT_EQ(calls.back().method, "show");
            EXPECT_EQ(calls.back().argument, ReklamInterstitial::kStorePackage);
        }
        EXPECT_EQ(prefs().getInt("countHowManyTimes"), c.stored);
    }
}

}  // namespace
}  // namespace offroad
