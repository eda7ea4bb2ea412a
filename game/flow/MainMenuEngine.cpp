/*
 * Runs the main menu: stored progress decides which level buttons react, and the player's choice
 * goes back into the preferences before the scene change is triggered. Progress is one number
 * under "LastFinished"; apart from the codes that close a scene, its tens name the scene and its
 * units the mission finished there. Career and free drive both end in SetLevel, so the mode and
 * mission state must be stored before it is called. The list panels share the main buttons, which
 * are moved aside while a list is open.
 */
#include "game/flow/MainMenuEngine.h"

#include "engine/platform/PreferencesStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/sdk/GameServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/AdsManager.h"

namespace offroad {

OFFROAD_REGISTER(MainMenuEngine, Component) {
    OFFROAD_FIELD(List);
    OFFROAD_FIELD(LevelList);
    OFFROAD_FIELD(LevelReqs);
    OFFROAD_FIELD(ListElement);
    OFFROAD_FIELD(FreeCarList);
    OFFROAD_FIELD(FreeCarReq);
    OFFROAD_FIELD(FreeLevelNo);
    OFFROAD_FIELD(FreeCarNo);
    OFFROAD_FIELD(SocialPageUrl);
    OFFROAD_FIELD(DeveloperPageUrl);
    t.handler("SetState", &MainMenuEngine::SetState);
    t.handler("SetLevel", &MainMenuEngine::SetLevel);
    t.handler("ResumeCareer", &MainMenuEngine::ResumeCareer);
    t.handler("OnOff", &MainMenuEngine::OnOff);
    t.handler("TropOnOff", &MainMenuEngine::TropOnOff);
    t.handler("PanoElements", &MainMenuEngine::PanoElements);
    t.handler("OnOffFreeList", &MainMenuEngine::OnOffFreeList);
    t.handler("FreeList", &MainMenuEngine::FreeList);
    t.handler("OpenFreeLevel", &MainMenuEngine::OpenFreeLevel);
    t.handler("OpenLeader", &MainMenuEngine::OpenLeader);
    t.handler("QuitGame", &MainMenuEngine::QuitGame);
    t.handler("SocialPage", &MainMenuEngine::SocialPage);
    t.handler("Games", &MainMenuEngine::Games);
}

namespace {
constexpr int kPages = 4;
// Progress code of the finished tutorial.
constexpr int kTutorialDone = 10;
const Vec3 kButtonsAside{7000.0f, 0.0f, 0.0f};

// The progress codes that close a level scene, and the scene where the career goes on.
struct SceneCloser {
    int code;
    int nextScene;
};
// These codes are matched exactly, before the tens and units are split. Without its entry, 28
// would resume as state 9 of scene 2 instead of starting scene 3.
constexpr SceneCloser kSceneClosers[] = {{10, 2}, {28, 3}, {39, 4}, {49, 5}};
}  // namespace

int MainMenuEngine::freeLevelOf(int slot) {
    if (slot <= 2) return 2;
    if (slot <= 6) return 3;
    return 4;
}

void MainMenuEngine::start() {
    PreferencesStore& prefs = runtime().prefs();
    const int lastFinished = prefs.getInt("LastFinished");
    runtime().log().info(std::to_string(lastFinished));
    if (lastFinished > kTutorialDone - 1) {
        for (const char* label : {"ChangeThis1", "ChangeThis2"})
            runtime().require(label).requireComponent<Text>().text = "Level List";
    }
    unlockLevelButtons(lastFinished);
    // A level scene was just completed: open the list on its page.
    if (prefs.hasKey("ElementNo")) {
        // OnOff is a toggle, so this opens the list only because the panel is still inactive when
        // the menu starts.
        OnOff();
        ListElement = prefs.getInt("ElementNo");
        // A step of 0 keeps the stored page but still brings an out-of-range number back into
        // range and switches the page objects.
        PanoElements(0);
        // Removed once used, otherwise every later visit to the menu would open the list again.
        prefs.deleteKey("ElementNo");
    }
    if (hasNothingToResume(lastFinished)) {
        if (GameObject* resumer = runtime().find("Resumer")) runtime().destroy(*resumer);
    }
    Transform& cars = runtime().require("CarList").transform();
    if (cars.childCount() > 0)
        cars.child(runtime().random().range(0, cars.childCount())).gameObject().setActive(true);
}

// A locked button loses what makes it react; an unlocked one drops its lock cover.
void MainMenuEngine::unlockLevelButtons(int lastFinished) {
    if (LevelReqs.size() < LevelList.size()) {
        runtime().log().errorf(
            "MainMenuEngine: {} level buttons but {} LevelReqs; the buttons "
            "without a requirement stay locked",
            LevelList.size(), LevelReqs.size());
    }
    for (std::size_t i = 0; i < LevelList.size(); ++i) {
        GameObject& button = *LevelList[i];
        // The size test comes first so that LevelReqs is not read past its end. Reaching a
        // requirement exactly is enough: a button that requires 20 opens at 20.
        if (i >= LevelReqs.size() || lastFinished < LevelReqs[i]) {
            if (auto* b = button.getComponent<Button>()) runtime().destroy(*b);
            if (auto* trigger = button.getComponent<EventTrigger>()) runtime().destroy(*trigger);
        } else {
            button.requireComponent<Image>().color = Color(0.0f);
        }
    }
}

// Before the tutorial is done there is nothing to resume; past the last requirement the whole
// career is done.
bool MainMenuEngine::hasNothingToResume(int lastFinished) const {
    // The empty test must precede back(), which needs at least one element. Progress equal to the
    // last requirement can still be resumed, since that mission is open but not yet finished.
    return lastFinished < kTutorialDone || LevelReqs.empty() || lastFinished > LevelReqs.back();
}

void MainMenuEngine::SetState(int x) {
    runtime().log().info(std::to_string(x));
    runtime().prefs().setInt("LevelState", x);
    // Mode 0 marks a career mission; OpenFreeLevel stores 1 for free drive.
    runtime().prefs().setInt("GameMode", 0);
}

void MainMenuEngine::SetLevel(int x) {
    runtime().log().info(std::to_string(x));
    // The loading screen reads this number as a scene index, so it is stored before the camera is
    // told to act. It stays stored even if the missing camera below throws.
    runtime().prefs().setInt("LoadLevel", x);
    GameObject* camera = runtime().findWithTag("MainCamera");
    if (!camera) throw EngineError("no object tagged MainCamera to change the scene");
    runtime().sendMessage(*camera, "Show");
}

// The mission after the furthest finished one: the first of the next scene after a scene's last
// mission, otherwise the next state of the same scene.
void MainMenuEngine::ResumeCareer() {
    const int c = runtime().prefs().getInt("LastFinished");
    for (const SceneCloser& closer : kSceneClosers) {
        if (c == closer.code) {
            SetState(0);
            SetLevel(closer.nextScene);
            return;
        }
    }
    // Integer division drops the units: 23 gives 23 - 20 + 1 = state 4, in scene 23 / 10 = 2.
    SetState(c - (c / 10) * 10 + 1);
    SetLevel(c / 10);
}

void MainMenuEngine::OnOff() {
    GameObject& panel = levelListPanel();
    if (panel.activeSelf()) {
        panel.setActive(false);
        moveMainButtons(false);
        return;
    }
    panel.setActive(true);
    moveMainButtons(true);
    // The level list and the trophies exclude each other: opening either one closes the other.
    GameObject& trophies = trophiesPanel();
    if (trophies.activeSelf()) trophies.setActive(false);
}

void MainMenuEngine::TropOnOff() {
    GameObject& trophies = trophiesPanel();
    if (trophies.activeSelf()) {
        trophies.setActive(false);
        return;
    }
    trophies.setActive(true);
    GameObject& panel = levelListPanel();
    if (panel.activeSelf()) panel.setActive(false);
}

void MainMenuEngine::PanoElements(int x) {
    ListElement += x;
    // Stepping on from page 3 gives 4 and wraps to 0; stepping back from 0 gives -1 and wraps to
    // 3. Larger overshoots also land on the first or last page, not on a remainder.
    if (ListElement > kPages - 1) ListElement = 0;
    if (ListElement < 0) ListElement = kPages - 1;
    GameObject& panel = levelListPanel();
    for (int i = 0; i < kPages; ++i)
        panel.childObject(i).setActive(i == ListElement);
}

void MainMenuEngine::OnOffFreeList() {
    GameObject& panel = freeDrivePanel();
    if (panel.activeSelf()) {
        panel.setActive(false);
        moveMainButtons(false);
        return;
    }
    moveMainButtons(true);
    panel.setActive(true);
    // Opening the panel also advances the selection by one slot, which sets the vehicle and level
    // that OpenFreeLevel relies on.
    FreeList();
}

void MainMenuEngine::FreeList() {
    FreeCarNo = FreeCarNo + 1 >= kFreeSlots ? 0 : FreeCarNo + 1;
    Transform& cars = runtime().require("CarList").transform();
    // The number of slots visited comes from FreeCarReq, so "CarList" needs at least that many
    // children.
    for (int i = 0; i < static_cast<int>(FreeCarReq.size()); ++i) {
        if (i != FreeCarNo) {
            cars.child(i).gameObject().setActive(false);
            continue;
        }
        cars.child(i).gameObject().setActive(true);
        if (i >= static_cast<int>(FreeCarList.size()))
            throw EngineError("MainMenuEngine: FreeCarList has no vehicle for slot " +
                              std::to_string(i));
        // The preference holds the vehicle number listed for the slot, whereas the member of the
        // same name holds the slot itself.
        runtime().prefs().setInt("FreeCarNo", FreeCarList[i]);
        GameObject& icons = runtime().require("FreeIcons");
        icons.childObject(0).setActive(true);
        icons.childObject(1).setActive(false);
    }
    FreeLevelNo = freeLevelOf(FreeCarNo);
}

// The free level opens only when the reward was earned; no ad, or one closed early, keeps it
// shut without a word.
void MainMenuEngine::OpenFreeLevel() {
    // The reward callback may run after the menu is gone, so it holds a Ref and tests it before
    // touching the component.
    Ref<MainMenuEngine> self(this);
    AdsManager::live().ShowReward([self](bool earned) {
        if (!earned || !self) return;
        self->runtime().prefs().setInt("GameMode", 1);
        // FreeLevelNo is read when the reward arrives, not when the ad was requested.
        self->SetLevel(self->FreeLevelNo);
    });
}

// The button only asks the game services whether the player is signed in; it shows nothing.
void MainMenuEngine::OpenLeader(std::string x) {
    const bool signedIn = runtime().service<GameServices>().isSignedIn();
    runtime().log().event(
        "sdk", "OpenLeader " + x + ": game services " + (signedIn ? "signed in" : "not signed in"));
}

void MainMenuEngine::QuitGame() {
    runtime().requestQuit();
}

void MainMenuEngine::SocialPage() {
    runtime().service<UrlOpener>().open(SocialPageUrl);
}

void MainMenuEngine::Games() {
    runtime().service<UrlOpener>().open(DeveloperPageUrl);
}

GameObject& MainMenuEngine::levelListPanel() const {
    // Only the first child is switched on and off, while its holder is left alone; the trophies
    // and free-drive panels work the same way.
    return List->child(0).gameObject();
}

GameObject& MainMenuEngine::trophiesPanel() const {
    return runtime().require("TrophiList").childObject(0);
}

GameObject& MainMenuEngine::freeDrivePanel() const {
    return runtime().require("FreeItems").childObject(0);
}

// The main buttons move far off screen, not out of the scene, while a list covers them.
void MainMenuEngine::moveMainButtons(bool aside) {
    // Coming back sets the local position to zero rather than to a remembered one, so the icons'
    // resting place must be their parent's origin.
    runtime()
        .require("PauseMenuIcons")
        .transform()
        .setLocalPosition(aside ? kButtonsAside : Vec3(0.0f));
}

}  // namespace offroad
