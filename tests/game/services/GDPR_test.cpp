/*
 * Drives the first-run consent page from button click to stored answer, with the page built from
 * inline JSON. Each test gets its own runtime, in which the GDPR scene is already loaded and has
 * run one frame. Clicks arrive as messages to the Consent object, and the results are read back
 * from the preferences, from which panels can be found, and from the active scene. Closing the
 * page has to lead on to the Menu scene.
 */
#include "game/services/GDPR.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/PreferencesStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Both answer panels start inactive, so a panel that can be found later was opened by a click. The
// main text begins with a space because the page puts the product name in front of it, giving
// "Off-Road Demo asks."
constexpr const char* kPage = R"({
  "name": "GDPR",
  "objects": [
    { "name": "Canvas", "children": [
      { "name": "Main", "children": [ { "name": "Body", "components": [ { "type": "Text" } ] } ] },
      { "name": "Yes", "active": false },
      { "name": "No", "active": false } ] },
    { "name": "Consent", "components": [ { "type": "GDPR", "mainPanel": "Canvas/Main", "yesPanel": "Canvas/Yes",
      "noPanel": "Canvas/No", "mainText": "Canvas/Main/Body", "mainString": " asks.",
      "privacyPolicyUrl": "https://ads.example/privacy" } ] }
  ]
})";

class GDPRTest : public ::testing::Test {
  protected:
    // EXPECT is used here because the ASSERT macros return from the function, which a constructor
    // does not allow. The frame after the load lets the page set itself up before a test clicks.
    GDPRTest() {
        rt.scenes().addScene(
            {7, "GDPR", {}, [](Runtime& r) { SceneLoader(r, ".").loadText(kPage, "GDPR.json"); }});
        rt.scenes().addScene({8, "Menu", {}, [](Runtime& r) { r.createObject("MenuThing"); }});
        EXPECT_TRUE(rt.scenes().loadNow("GDPR"));
        rt.frame(kFrame);
    }
    void click(const char* operation) { rt.sendMessage(rt.require("Consent"), operation); }
    // Works as a visibility check because find passes over inactive objects: Canvas/No exists from
    // the start, yet counts as absent until it is opened.
    bool active(const char* path) { return rt.find(path) != nullptr; }

    Runtime rt;
};

TEST_F(GDPRTest, ThePageShowsItsTitleAndText) {
    EXPECT_EQ(rt.require("Canvas/Main/Body").getComponent<Text>()->text, "Off-Road Demo asks.");
    EXPECT_NE(GDPR().mainString.find("over the age of 16"), std::string::npos);
}

TEST_F(GDPRTest, TheLastAnswerIsRecordedAndEitherCountsAsAnswered) {
    struct Case {
        const char* name;
        std::vector<const char*> clicks;
        std::optional<int> answered;
        std::optional<int> agreed;
        bool yesShown, noShown;
    };
    const Case cases[] = {
        {"agree", {"onYesClick"}, 1, 1, true, false},
        {"decline", {"onNoClick"}, 1, 0, false, true},
        // Only the last answer's panel shows, so the player can change their mind again.
        {"agree, then decline", {"onYesClick", "onNoClick"}, 1, 0, false, true},
        {"decline, then agree", {"onNoClick", "onYesClick"}, 1, 1, true, false},
        {"no answer", {}, std::nullopt, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one runtime, so the last case's answer must be cleared and the scene
        // loaded again to bring the panels back to their starting state.
        rt.prefs().clear();
        ASSERT_TRUE(rt.scenes().loadNow("GDPR"));
        rt.frame(kFrame);
        for (const char* op : c.clicks)
            click(op);
        // Keeps "no answer" apart from a stored 0: declining gives 1 for result_gdpr and 0 for
        // result_gdpr_sdk, while no click leaves both keys absent.
        auto stored = [&](const char* key) -> std::optional<int> {
            if (!rt.prefs().hasKey(key)) return std::nullopt;
            return rt.prefs().getInt(key);
        };
        EXPECT_EQ(stored("result_gdpr"), c.answered);
        EXPECT_EQ(stored("result_gdpr_sdk"), c.agreed);
        EXPECT_EQ(active("Canvas/Main"), c.clicks.empty());
        EXPECT_EQ(active("Canvas/Yes"), c.yesShown);
        EXPECT_EQ(active("Canvas/No"), c.noShown);
        // Closing goes on to the menu in the "no answer" case too, with nothing recorded.
        click("onCloseClick");
        rt.frame(kFrame);
        EXPECT_EQ(rt.scenes().activeSceneName(), "Menu");
    }
}

TEST_F(GDPRTest, ThePrivacyPolicyOpensInTheBrowser) {
    click("onPLClick");
    const auto& requests = rt.service<UrlOpener>().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "https://ads.example/privacy");
}

}  // namespace
}  // namespace offroad
