#include "game/flow/PauseResumeMenu.h"

#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/CanvasScaler.h"
#include "game/flow/CanvasScaleRule.h"
#include "game/flow/SelectStateAndCar.h"
#include "game/services/AdsManager.h"

namespace offroad {

OFFROAD_REGISTER(PauseResumeMenu, Component) {
    OFFROAD_FIELD(pause);
    OFFROAD_FIELD(InGame);
    OFFROAD_FIELD(PauseMenu);
    OFFROAD_FIELD(GameFinished);
    OFFROAD_FIELD(GameFailed);
    OFFROAD_FIELD(TimeScaler);
    OFFROAD_FIELD(Elementals);
    OFFROAD_FIELD(myScale);
    OFFROAD_FIELD(Tutorial);
    OFFROAD_FIELD(Saver);
    t.handler("UnPauser", &PauseResumeMenu::UnPauser);
    t.handler("Restart", &PauseResumeMenu::Restart);
    t.handler("NextLevel", &PauseResumeMenu::NextLevel);
    t.handler("MainMenu", &PauseResumeMenu::MainMenu);
    t.handler("OptionsOnOff", &PauseResumeMenu::OptionsOnOff);
}

namespace {
constexpr float kPhysicsStep = 0.02f;
constexpr int kFailPanel = 0;
constexpr int kFinishPanel = 1;
constexpr int kPausePanel = 2;
// The first career scene, where the tutorial leads.
constexpr int kFirstCareerScene = 2;
constexpr int kStartupScene = 0;

// Each axis moves by at most `step`, so a uniform scale covers the distance 1 to 4 in 3 / step
// frames (18 at 60 frames a second), not the longer diagonal.
Vec3 moveEachAxisTowards(const Vec3& current, const Vec3& target, float step) {
    return {math::moveTowards(current.x, target.x, step),
            math::moveTowards(current.y, target.y, step),
            math::moveTowards(current.z, target.z, step)};
}
}  // namespace

PauseResumeMenu& levelController(Runtime& runtime) {
    return runtime.require("GameCanvas").requireComponent<PauseResumeMenu>();
}

void finishLevel(Runtime& runtime) {
    PauseResumeMenu& controller = levelController(runtime);
    controller.GameFinished = true;
    controller.pause = true;
}

void PauseResumeMenu::start() {
    canvasScale_.follow(runtime(), *myScale);
}

void PauseResumeMenu::update() {
    if (myScale) canvasScale_.follow(runtime(), *myScale);
    Clock& clock = runtime().clock();
    clock.setFixedDeltaTime(clock.timeScale() * kPhysicsStep);
    if (!InGame) return;
    if (pause) {
        easeTowardsPause();
    } else {
        run();
    }
    // Setting pause here means the easing starts on the next frame.
    if (GameFinished) {
        if (!Saver) {
            Saver = true;
            saveProgress();
        }
        showEndPanel(kFinishPanel);
    }
    // With both flags set the finish is saved, yet the fail panel is the one left showing.
    if (GameFailed) showEndPanel(kFailPanel);
}

// Time slows geometrically and never quite reaches zero, while the HUD grows out of view and the
// pause menu grows in, both paced by the last frame time measured while running.
void PauseResumeMenu::easeTowardsPause() {
    Clock& clock = runtime().clock();
    clock.setTimeScale(math::lerp(clock.timeScale(), 0.0f, TimeScaler * 5.0f));
    const float step = TimeScaler * 10.0f;
    InGame->setLocalScale(moveEachAxisTowards(InGame->localScale(), Vec3(4.0f), step));
    PauseMenu->setLocalScale(moveEachAxisTowards(PauseMenu->localScale(), Vec3(1.0f), step));
}

void PauseResumeMenu::run() {
    Clock& clock = runtime().clock();
    InGame->setLocalScale(Vec3(1.0f));
    PauseMenu->setLocalScale(Vec3(0.0f));
    clock.setTimeScale(1.0f);
    clock.setFixedDeltaTime(kPhysicsStep);
    // Real time: on the frame a resume is pressed under a set flag the scaled frame time is
    // nearly 0, and easing by it would leave the end panel unseen and the game running.
    TimeScaler = clock.unscaledDeltaTime();
}

void PauseResumeMenu::showEndPanel(int panel) {
    pause = true;
    for (int i : {kFailPanel, kFinishPanel, kPausePanel})
        Elementals->child(i).gameObject().setActive(i == panel);
}

// The progress code of the mission entered: build index × 10 + state. It only ever rises.
void PauseResumeMenu::saveProgress() {
    PreferencesStore& prefs = runtime().prefs();
    const int code = prefs.getInt("LoadLevel") * 10 + prefs.getInt("LevelState");
    if (prefs.getInt("LastFinished") < code) prefs.setInt("LastFinished", code);
}

// Resuming offers a paced interstitial; a set outcome flag brings the pause back next frame.
void PauseResumeMenu::UnPauser() {
    if (!pause) {
        pause = true;
        return;
    }
    pause = false;
    AdsManager::live().ShowInterstitialTimer(nullptr);
}

void PauseResumeMenu::Restart() {
    changeScene(runtime().scenes().activeBuildIndex());
}

void PauseResumeMenu::NextLevel() {
    PreferencesStore& prefs = runtime().prefs();
    if (Tutorial) {
        prefs.setInt("LevelState", 0);
        changeScene(kFirstCareerScene);
        return;
    }
    const int scene = runtime().scenes().activeBuildIndex();
    const auto& select = gameObject().requireComponent<SelectStateAndCar>();
    if (select.CurrentState < select.MaxState) {
        prefs.setInt("LevelState", prefs.getInt("LevelState") + 1);
        changeScene(scene);
        return;
    }
    // The last mission of the scene: the menu opens its level list on this scene's page.
    prefs.setInt("ElementNo", scene - 1);
    changeScene(kStartupScene);
}

void PauseResumeMenu::MainMenu() {
    changeScene(kStartupScene);
}

// The options draw above every sibling but the last one.
void PauseResumeMenu::OptionsOnOff() {
    GameObject& options = runtime().require("OptionsMenu");
    GameObject& panel = options.childObject(0);
    if (panel.activeSelf()) {
        panel.setActive(false);
        return;
    }
    panel.setActive(true);
    Transform& t = options.transform();
    const int siblings =
        t.parent() ? t.parent()->childCount() : static_cast<int>(runtime().rootObjects().size());
    t.setSiblingIndex(siblings - 2);
}

void PauseResumeMenu::changeScene(int buildIndex) {
    runtime().prefs().setInt("LoadLevel", buildIndex);
    runtime().sendMessage(runtime().require("GameCanvas"), "Show");
}

}  // namespace offroad
