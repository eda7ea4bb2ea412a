/*
 * Plays the main menu from a scene text and checks how stored progress decides which levels are
 * open, what resume starts and which panel is shown. A test writes the preferences first, then
 * loads the menu, because the menu acts on them as it starts. Presses are sent to the engine
 * object as messages, and their results are read from the scene objects or from the preferences
 * that the next scene would use. Preferences outlive a menu load while the scene objects do not,
 * so looped cases set the values they depend on again.
 */
#include "game/flow/MainMenuEngine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/platform/PreferencesStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/game/services/FakeMediationFront.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A menu with five level buttons on the four pages of its level list (unlocked by 0, 10, 20, 21
// and 49), three display vehicles for three free-drive slots, and the scene-change camera.
constexpr const char* kMenu = R"({
  "name": "Menu",
  "objects": [
    { "name": "Ads", "components": [ { "type": "AdsManager" } ] },
    { "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "ReklamInterstitial" } ] },
    { "name": "ChangeThis1", "components": [ { "type": "Text", "text": "Career" } ] },
    { "name": "ChangeThis2", "components": [ { "type": "Text", "text": "Career" } ] },
    { "name": "Resumer" },
    { "name": "PauseMenuIcons" },
    { "name": "TrophiList", "children": [ { "name": "Trophies", "active": false } ] },
    { "name": "FreeItems", "children": [ { "name": "FreePanel", "active": false } ] },
    { "name": "FreeIcons", "children": [ { "name": "Shown", "active": false }, { "name": "Hidden" } ] },
    { "name": "CarList", "children": [
      { "name": "Car0", "active": false }, { "name": "Car1", "active": false }, { "name": "Car2", "active": false } ] },
    { "name": "List", "children": [ { "name": "Panel", "active": false, "children": [
      { "name": "Page0", "children": [ { "name": "L0", "components": BUTTON },
                                       { "name": "L1", "components": BUTTON } ] },
      { "name": "Page1", "active": false, "children": [ { "name": "L2", "components": BUTTON } ] },
      { "name": "Page2", "active": false, "children": [ { "name": "L3", "components": BUTTON } ] },
      { "name": "Page3", "active": false, "children": [ { "name": "L4", "components": BUTTON } ] } ] } ] },
    { "name": "Engine", "components": [ { "type": "MainMenuEngine",
      "List": "List",
      "LevelList": [ "List/Panel/Page0/L0", "List/Panel/Page0/L1", "List/Panel/Page1/L2",
                     "List/Panel/Page2/L3", "List/Panel/Page3/L4" ],
      "LevelReqs": [ 0, 10, 20, 21, 49 ],
      "FreeCarList": [ 4, 5, 6 ],
      "FreeCarReq": [ 0, 0, 0 ],
      "SocialPageUrl": "https://social.example/maker",
      "DeveloperPageUrl": "https://store.example/dev/maker" } ] }
  ]
})";

// A level button: the button and trigger that react, and the image that covers a locked one.
std::string menuScene() {
    // The scene text holds the bare word BUTTON wherever a level button's components belong, which
    // is not valid JSON until it is replaced here. The inserted text spells its type as Button, so
    // the case-sensitive search does not find it again and the loop ends.
    const std::string button =
        R"([ { "type": "Button" }, { "type": "EventTrigger" }, { "type": "Image", "color": [1, 1, 1, 1] } ])";
    std::string text = kMenu;
    for (std::size_t at; (at = text.find("BUTTON")) != std::string::npos;)
        text.replace(at, 6, button);
    return text;
}

class MainMenuEngineTest : public ::testing::Test {
  protected:
    MainMenuEngineTest() {
        rt.log().addSink(&sink);
        // The menu is built from its text on each load, so every case starts with fresh objects.
        // The loading scene is a stub with one object, enough for a scene change to be recognised
        // by the active scene's name.
        rt.scenes().addScene({8, "Menu", {}, [](Runtime& r) {
                                  SceneLoader(r, ".").loadText(menuScene(), "Menu.json");
                              }});
        rt.scenes().addScene(
            {6, "Loading", {}, [](Runtime& r) { r.createObject("LoadingThing"); }});
    }

    // Without a value the key is deleted rather than set to 0, as in a store that has never seen a
    // finish. The engine pointer is fetched after the load and is valid only until the next scene
    // change.
    void openMenu(std::optional<int> lastFinished) {
        if (lastFinished) {
            prefs().setInt("LastFinished", *lastFinished);
        } else {
            prefs().deleteKey("LastFinished");
        }
        ASSERT_TRUE(rt.scenes().loadNow("Menu"));
        rt.frame(kFrame);
        engine = rt.require("Engine").getComponent<MainMenuEngine>();
    }
    PreferencesStore& prefs() { return rt.prefs(); }
    void press(const char* operation, const Value& arg = {}) {
        rt.sendMessage(engine->gameObject(), operation, arg);
    }
    // Finds an object from its root down, also when it is switched off, so that tests can ask for
    // its own active flag. For List/Panel/Page0 the root List is matched first and Panel/Page0 is
    // looked up below it. An unknown path throws, so a misspelt one cannot pass as an inactive
    // object.
    GameObject& object(const char* path) {
        for (GameObject* r : rt.rootObjects()) {
            const std::string_view p = path;
            const auto slash = p.find('/');
            if (r->name() != p.substr(0, slash)) continue;
            if (slash == std::string_view::npos) return *r;
            if (Transform* t = r->transform().find(p.substr(slash + 1))) return t->gameObject();
        }
        throw EngineError(std::string("no ") + path);
    }
    bool active(const char* path) { return object(path).activeSelf(); }
    // The image starts with an alpha of 1 in the scene text. Unlocking has to bring it to 0 and
    // keep the components, while locking leaves the cover and takes both the button and its
    // trigger.
    bool locked(const char* path) {
        GameObject& button = object(path);
        const bool lost = !button.getComponent<Button>() && !button.getComponent<EventTrigger>();
        const bool covered = button.getComponent<Image>()->color.w > 0.0f;
        EXPECT_EQ(lost, covered) << path << ": a lock both removes the button and keeps its cover";
        return lost;
    }
    // Gives the index of the page whose own flag is on, or -1 when there is none. The flag is read
    // without regard to the panel above it, so a page counts even while the list is closed.
    int page() {
        int shown = -1;
        for (int i = 0; i < 4; ++i) {
            if (object("List/Panel").childObject(i).activeSelf()) {
                EXPECT_EQ(shown, -1) << "one page at a time";
                shown = i;
            }
        }
        return shown;
    }
    // Reads 0 while the main buttons are in place and 7000 while an open panel has moved them
    // aside.
    float iconsX() { return object("PauseMenuIcons").transform().localPosition().x; }
    // A frame has to run before the active scene is read. If the press opened nothing, the menu is
    // still active and the answer is false.
    bool leftForLoading() {
        rt.frame(kFrame);
        return rt.scenes().activeSceneName() == "Loading";
    }

    // Declared before the runtime and therefore destroyed after it, so the runtime can log until
    // its end without the sink being removed.
    CaptureSink sink;
    Runtime rt;
    MainMenuEngine* engine = nullptr;
};

// A missing progress key still meets the first button's requirement of 0, but not the next one of
// 10.
TEST_F(MainMenuEngineTest, ANewInstallationShowsOnlyTheFirstLevelAndNothingToResume) {
    openMenu(std::nullopt);
    EXPECT_FALSE(locked("List/Panel/Page0/L0"));
    for (const char* button : {"List/Panel/Page0/L1", "List/Panel/Page1/L2", "List/Panel/Page2/L3",
                               "List/Panel/Page3/L4"})
        EXPECT_TRUE(locked(button)) << button;
    EXPECT_EQ(object("ChangeThis1").getComponent<Text>()->text, "Career");
    EXPECT_EQ(rt.find("Resumer"), nullptr);
}

TEST_F(MainMenuEngineTest, ProgressUnlocksButtonsLabelsAndResume) {
    struct Case {
        int lastFinished;
        std::vector<bool> lockedButtons;
        bool labels;
        bool resumer;
    };
    // A button opens when the progress reaches its requirement: 9 falls short of 10, and 10 is
    // enough. 21 meets 10, 20 and 21 but not 49. The labels change and resume appears at 10, and
    // resume goes away again at 50.
    const Case cases[] = {
        {9, {false, true, true, true, true}, false, false},
        {10, {false, false, true, true, true}, true, true},
        {21, {false, false, false, false, true}, true, true},
        {49,
         {false, false, false, false, false},
         true,
         true},  // the last requirement: resume stays
        {50, {false, false, false, false, false}, true, false},  // the whole career is done
    };
    const char* buttons[] = {"List/Panel/Page0/L0", "List/Panel/Page0/L1", "List/Panel/Page1/L2",
                             "List/Panel/Page2/L3", "List/Panel/Page3/L4"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastFinished);
        openMenu(c.lastFinished);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(locked(buttons[i]), c.lockedButtons[i]) << buttons[i];
        EXPECT_EQ(object("ChangeThis2").getComponent<Text>()->text,
                  c.labels ? "Level List" : "Career");
        EXPECT_EQ(rt.find("Resumer") != nullptr, c.resumer);
    }
}

TEST_F(MainMenuEngineTest, ResumeOpensTheMissionAfterTheFurthestFinishedOne) {
    struct Case {
        int lastFinished;
        int scene;
        int state;
    };
    // The tens of the progress are the scene and the units its state. 23 therefore leads to scene
    // 2, state 4, while 28 closes scene 2 and leads to scene 3, state 0. The case of 34 gives
    // state 5 in the same scene.
    const Case cases[] = {{10, 2, 0}, {23, 2, 4}, {28, 3, 0}, {39, 4, 0}, {49, 5, 0}, {34, 3, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastFinished);
        openMenu(c.lastFinished);
        // Left over from free drive, this value shows that resuming writes the career mode itself.
        prefs().setInt("GameMode", 1);
        press("ResumeCareer");
        EXPECT_EQ(prefs().getInt("LoadLevel"), c.scene);
        EXPECT_EQ(prefs().getInt("LevelState"), c.state);
        EXPECT_EQ(prefs().getInt("GameMode"), 0);
        EXPECT_TRUE(leftForLoading());
    }
}

TEST_F(MainMenuEngineTest, ALevelButtonStoresItsStateAndLevelAndChangesScene) {
    // The mission asked for below, scene 4 in state 3, lies beyond a progress of 30 and still
    // opens: the lock sits on the buttons, not on these operations.
    openMenu(30);
    press("SetState", 3);
    press("SetLevel", 4);
    EXPECT_EQ(prefs().getInt("LevelState"), 3);
    EXPECT_EQ(prefs().getInt("GameMode"), 0);
    EXPECT_EQ(prefs().getInt("LoadLevel"), 4);
    EXPECT_TRUE(leftForLoading());
}

TEST_F(MainMenuEngineTest, ReturningFromASceneOpensTheListOnItsPage) {
    struct Case {
        int elementNo;
        int page;
    };
    // The stored number wraps over the four pages, so 4 gives page 0 and -1 gives page 3. The key
    // is gone once the menu has used it, so a later start does not open the list again.
    for (const Case& c : {Case{2, 2}, Case{4, 0}, Case{0, 0}, Case{-1, 3}}) {
        SCOPED_TRACE(c.elementNo);
        prefs().setInt("ElementNo", c.elementNo);
        openMenu(30);
        EXPECT_TRUE(active("List/Panel"));
        EXPECT_EQ(page(), c.page);
        EXPECT_FLOAT_EQ(iconsX(), 7000.0f);
        EXPECT_FALSE(prefs().hasKey("ElementNo"));
    }
}

TEST_F(MainMenuEngineTest, PagesWrapAround) {
    openMenu(30);
    // The argument is a step from the current page, not a page number: from 0 a step of -1 gives
    // 3, from 3 a step of 1 gives 0, and from there a step of 2 gives 2.
    press("OnOff");
    EXPECT_EQ(page(), 0);
    press("PanoElements", -1);
    EXPECT_EQ(page(), 3);
    press("PanoElements", 1);
    EXPECT_EQ(page(), 0);
    press("PanoElements", 2);
    EXPECT_EQ(page(), 2);
}

TEST_F(MainMenuEngineTest, LevelListAndTrophiesExcludeEachOther) {
    openMenu(30);
    press("TropOnOff");
    EXPECT_TRUE(active("TrophiList/Trophies"));
    EXPECT_FLOAT_EQ(iconsX(), 0.0f) << "the trophies leave the main buttons in place";
    press("OnOff");
    EXPECT_TRUE(active("List/Panel"));
    EXPECT_FALSE(active("TrophiList/Trophies"));
    EXPECT_FLOAT_EQ(iconsX(), 7000.0f);
    press("TropOnOff");
    EXPECT_TRUE(active("TrophiList/Trophies"));
    EXPECT_FALSE(active("List/Panel"));
    press("TropOnOff");
    EXPECT_FALSE(active("TrophiList/Trophies"));
    // The first press opens the list and the second closes it, which has to bring the main buttons
    // back from 7000 to 0.
    press("OnOff");
    press("OnOff");
    EXPECT_FALSE(active("List/Panel"));
    EXPECT_FLOAT_EQ(iconsX(), 0.0f);
}

TEST_F(MainMenuEngineTest, TheMenuShowsOneDisplayVehicle) {
    openMenu(30);
    int shown = 0;
    for (int i = 0; i < 3; ++i)
        shown += object("CarList").childObject(i).activeSelf();
    // All three vehicles are inactive in the scene text, so the menu has to switch one on itself.
    // The test leaves open which one.
    EXPECT_EQ(shown, 1);
}

TEST_F(MainMenuEngineTest, FreeDriveSlotsCycleThroughElevenPositions) {
    openMenu(30);
    press("OnOffFreeList");
    EXPECT_TRUE(active("FreeItems/FreePanel"));
    EXPECT_FLOAT_EQ(iconsX(), 7000.0f);
    EXPECT_TRUE(active("FreeIcons/Shown"));
    EXPECT_FALSE(active("FreeIcons/Hidden"));
    // Slots 0 to 2 drive in build index 2, 3 to 6 in 3, 7 to 10 in 4; only three have vehicles.
    const int levels[] = {2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 2};
    // Opening the panel already shows slot 0, so the first round presses nothing. The twelfth
    // round comes after eleven presses and is back at slot 0, which is why the table ends with a
    // second 2.
    for (int press_ = 0; press_ < 12; ++press_) {
        const int slot = press_ % 11;
        SCOPED_TRACE(slot);
        if (press_ > 0) press("FreeList");
        EXPECT_EQ(engine->FreeLevelNo, levels[press_]);
        // From slot 3 on no vehicle has the slot's index, so all three have to be hidden.
        for (int car = 0; car < 3; ++car)
            EXPECT_EQ(object("CarList").childObject(car).activeSelf(), car == slot);
        // The numbers come from the scene's vehicle list, so slots 0, 1 and 2 store 4, 5 and 6.
        if (slot < 3) {
            EXPECT_EQ(prefs().getInt("FreeCarNo"), 4 + slot);
        }
    }
    EXPECT_EQ(prefs().getInt("FreeCarNo"), 4) << "slots without a vehicle keep the last stored one";
    press("OnOffFreeList");
    EXPECT_FALSE(active("FreeItems/FreePanel"));
    EXPECT_FLOAT_EQ(iconsX(), 0.0f);
}

TEST_F(MainMenuEngineTest, TheFreeLevelOpensOnlyWhenTheRewardWasEarned) {
    struct Case {
        const char* name;
        bool ready;
        std::optional<AdState> answer;
        bool opens;
    };
    const Case cases[] = {
        {"no rewarded ad ready", false, std::nullopt, false},
        {"closed early", true, AdState::failed, false},
        {"watched", true, AdState::rewarded, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own ad front, created before the menu loads and gone at the end of the
        // round, so neither its readiness nor its answer carries over.
        test::FakeMediationFront front;
        front.rewardedReady = c.ready;
        openMenu(30);
        // The stored values differ from what a free level would write, 0 against 1 and 8 against
        // 3, so an untouched store can be told from a changed one. The state of 6 has to survive
        // in every case.
        prefs().setInt("GameMode", 0);
        prefs().setInt("LoadLevel", 8);
        prefs().setInt("LevelState", 6);
        press("OnOffFreeList");
        press("FreeList");
        press("FreeList");
        press("FreeList");  // slot 3, in build index 3
        press("OpenFreeLevel");
        // With no ad ready there is nothing to answer. In the other cases the press alone decides
        // nothing: the answer determines whether the level opens.
        if (c.answer) front.answer(*c.answer);
        EXPECT_EQ(prefs().getInt("GameMode"), c.opens ? 1 : 0);
        EXPECT_EQ(prefs().getInt("LoadLevel"), c.opens ? 3 : 8);
        EXPECT_EQ(prefs().getInt("LevelState"), 6);
        EXPECT_EQ(leftForLoading(), c.opens);
    }
}

TEST_F(MainMenuEngineTest, TheMakersPagesOpenInTheBrowser) {
    openMenu(30);
    press("SocialPage");
    press("Games");
    // The opener keeps its requests in order, so the two presses can be matched with the two
    // addresses in the scene text.
    const auto& requests = rt.service<UrlOpener>().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "https://social.example/maker");
    EXPECT_EQ(requests[1].target, "https://store.example/dev/maker");
}

}  // namespace
}  // namespace offroad
