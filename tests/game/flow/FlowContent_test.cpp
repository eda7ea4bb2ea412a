// The flow of the built-in content, played through the runtime: what a playtest script cannot
// reach, because only missions raise the outcome flags.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/PreferencesStore.h"
#include "engine/platform/SqlitePreferences.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/flow/PauseResumeMenu.h"
#include "game/flow/SelectStateAndCar.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxFrames = 600;

class FlowContentTest : public ::testing::Test {
  protected:
    FlowContentTest() {
        rt.log().addSink(&sink);
        rt.scenes().loadBuildList(std::filesystem::path(OFFROAD_CONTENT_DIR) / "build.json");
        rt.prefs().setInt("result_gdpr", 1);
        EXPECT_TRUE(rt.scenes().loadNow("Startup"));
        EXPECT_TRUE(playUntilScene("Menu"));
    }
    ~FlowContentTest() override { EXPECT_EQ(sink.errorCount(), 0); }

    bool playUntilScene(const std::string& name) {
        for (int i = 0; i < kMaxFrames && rt.scenes().activeSceneName() != name; ++i)
            rt.frame(kFrame);
        if (rt.scenes().activeSceneName() != name) return false;
        rt.frame(kFrame);  // the scene's first frame: its components have started
        return true;
    }
    // Every scene change goes through the loading screen, also back into the same scene.
    bool playThroughLoadingTo(const std::string& name) {
        return playUntilScene("Loading") && playUntilScene(name);
    }
    // Enters a career mission as the menu's level buttons do.
    void enterMission(int buildIndex, int state) {
        rt.prefs().setInt("LevelState", state);
        rt.prefs().setInt("GameMode", 0);
        rt.prefs().setInt("LoadLevel", buildIndex);
        rt.sendMessage(*rt.findWithTag("MainCamera"), "Show");
        ASSERT_TRUE(playThroughLoadingTo(rt.scenes().byIndex(buildIndex)->name));
    }
    PauseResumeMenu& controller() {
        return *rt.require("GameCanvas").getComponent<PauseResumeMenu>();
    }
    void clickEndPanel(const char* panel, const char* button) {
        GameObject& b =
            rt.require(std::string("GameCanvas/PauseMenu/Elementals/") + panel + "/" + button);
        ASSERT_TRUE(b.getComponent<Button>()->click());
    }

    CaptureSink sink;
    Runtime rt;
};

TEST_F(FlowContentTest, AFinishSavesOnceShowsTheFinishPanelAndLeadsToTheNextMission) {
    enterMission(3, 4);
    controller().GameFinished = true;
    rt.frame(kFrame);
    EXPECT_EQ(rt.prefs().getInt("LastFinished"), 34);
    EXPECT_NE(rt.find("GameCanvas/PauseMenu/Elementals/FinishPanel"), nullptr);
    EXPECT_EQ(rt.find("GameCanvas/PauseMenu/Elementals/PausePanel"), nullptr);
    rt.prefs().setInt("LastFinished", 12);
    rt.runFrames(30, kFrame);
    EXPECT_EQ(rt.prefs().getInt("LastFinished"), 12) << "saved once per scene run";

    clickEndPanel("FinishPanel", "Next");
    ASSERT_TRUE(playThroughLoadingTo("Level3"));
    EXPECT_EQ(rt.require("GameCanvas").getComponent<SelectStateAndCar>()->CurrentState, 5);
    EXPECT_NE(rt.find("States/State5"), nullptr);
}

TEST_F(FlowContentTest, TheFailPanelRestartsOrReturnsToTheMenu) {
    enterMission(2, 6);
    controller().GameFailed = true;
    rt.frame(kFrame);
    EXPECT_NE(rt.find("GameCanvas/PauseMenu/Elementals/FailPanel"), nullptr);
    EXPECT_FALSE(rt.prefs().hasKey("LastFinished"));
    clickEndPanel("FailPanel", "Restart");
    ASSERT_TRUE(playThroughLoadingTo("Level2"));
    EXPECT_NE(rt.find("States/State6"), nullptr);
    controller().GameFailed = true;
    rt.frame(kFrame);
    clickEndPanel("FailPanel", "Menu");
    EXPECT_TRUE(playUntilScene("Menu"));
}

// Every level scene, finished in its last mission, raises the progress to the code that closes
// it; its next button returns to the menu on its page, and resume goes on in the next scene.
TEST_F(FlowContentTest, TheLastMissionOfEverySceneClosesItAndTheMenuGoesOn) {
    struct Case {
        int buildIndex;
        int lastState;
        int page;
        int resumeScene;  // 0: the career is done
    };
    const Case cases[] = {{1, 0, 0, 2}, {2, 8, 1, 3}, {3, 9, 2, 4}, {4, 9, 3, 5}, {5, 6, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buildIndex);
        enterMission(c.buildIndex, c.lastState);
        EXPECT_EQ(rt.require("GameCanvas").getComponent<SelectStateAndCar>()->MaxState,
                  c.lastState);
        controller().GameFinished = true;
        rt.frame(kFrame);
        EXPECT_EQ(rt.prefs().getInt("LastFinished"), c.buildIndex * 10 + c.lastState);
        clickEndPanel("FinishPanel", "Next");
        if (c.buildIndex == 1) {
            ASSERT_TRUE(playUntilScene("Level2")) << "the tutorial leads on to the career";
            rt.sendMessage(rt.require("GameCanvas"), "MainMenu");
            ASSERT_TRUE(playUntilScene("Menu"));
        } else {
            ASSERT_TRUE(playUntilScene("Menu"));
            const std::string page = "MenuCanvas/List/LevelListPanel/Page" + std::to_string(c.page);
            EXPECT_NE(rt.find(page), nullptr);
        }
        GameObject* resumer = rt.find("MenuCanvas/PauseMenuIcons/Resumer");
        EXPECT_EQ(resumer != nullptr, c.resumeScene != 0);
        if (!resumer) continue;
        ASSERT_TRUE(resumer->getComponent<Button>()->click());
        ASSERT_TRUE(playUntilScene(rt.scenes().byIndex(c.resumeScene)->name));
        EXPECT_EQ(rt.prefs().getInt("LevelState"), 0);
        rt.sendMessage(rt.require("GameCanvas"), "MainMenu");
        ASSERT_TRUE(playUntilScene("Menu"));
    }
}

// Launches of the built-in content on one store file, as a phone keeps it between runs: the
// consent page shows until it has been answered once.
TEST(FlowContentLaunches, TheConsentPageShowsUntilItIsAnswered) {
    const auto file = std::filesystem::path(::testing::TempDir()) / "flow-launches.db";
    std::filesystem::remove(file);
    Log storeLog;
    SqlitePreferences store(file, storeLog);
    // Plays a launch to the scene after the start-up scene and presses `buttons` there.
    auto launch = [&](std::vector<std::string> buttons) {
        Runtime rt;
        rt.setPrefs(store);
        rt.scenes().loadBuildList(std::filesystem::path(OFFROAD_CONTENT_DIR) / "build.json");
        EXPECT_TRUE(rt.scenes().loadNow("Startup"));
        rt.runFrames(2, kFrame);
        const std::string first = rt.scenes().activeSceneName();
        for (const std::string& button : buttons)
            EXPECT_TRUE(rt.require(button).getComponent<Button>()->click()) << button;
        rt.runFrames(2, kFrame);
        EXPECT_EQ(rt.scenes().activeSceneName(), "Menu");
        return first;
    };
    EXPECT_EQ(launch({"ConsentCanvas/MainPanel/Close"}), "GDPR");
    EXPECT_FALSE(store.hasKey("result_gdpr"));
    EXPECT_EQ(launch({"ConsentCanvas/MainPanel/Agree", "ConsentCanvas/YesPanel/Continue"}), "GDPR")
        << "closed unanswered, the page shows again";
    EXPECT_EQ(launch({}), "Menu");
    EXPECT_EQ(store.getInt("result_gdpr_sdk"), 1);
}

}  // namespace
}  // namespace offroad
