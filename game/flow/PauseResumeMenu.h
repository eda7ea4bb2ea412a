#pragma once

#include "engine/scene/Component.h"
#include "game/flow/CanvasScaleRule.h"

namespace offroad {

class CanvasScaler;
class Runtime;

// The level controller on "GameCanvas". Missions, vehicles and events only ever raise its
// outcome flags; it reacts on its next frame: time eases towards a stop, the finish or fail
// panel shows, and a finish raises the saved progress once. Its buttons leave the level through
// the scene change.
class PauseResumeMenu : public Component {
    OFFROAD_COMPONENT(PauseResumeMenu)
  public:
    bool pause = false;
    Ref<Transform> InGame;
    Ref<Transform> PauseMenu;
    bool GameFinished = false;
    bool GameFailed = false;
    // Children: 0 the fail panel, 1 the finish panel, 2 the pause panel.
    Ref<Transform> Elementals;
    Ref<CanvasScaler> myScale;
    bool Tutorial = false;

    void UnPauser();
    void Restart();
    void NextLevel();
    void MainMenu();
    void OptionsOnOff();

    void start() override;
    void update() override;

  private:
    void easeTowardsPause();
    void run();
    void showEndPanel(int panel);
    void saveProgress();
    void changeScene(int buildIndex);

    float TimeScaler = 0.0f;
    bool Saver = false;
    CanvasScaleFollower canvasScale_;
};

// The level controller on "GameCanvas", where every mission, vehicle and event raises the
// outcome flags; throws EngineError when the scene has none.
PauseResumeMenu& levelController(Runtime& runtime);
// The mission is won: the finish flag, then the pause, as the controller expects them.
void finishLevel(Runtime& runtime);

}  // namespace offroad
