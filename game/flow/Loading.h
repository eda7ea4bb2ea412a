#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/CanvasScaleRule.h"

namespace offroad {

class CanvasScaler;

// Both ends of a scene change live here: `loading` routes the start-up scene, `Loading` is the
// loading screen. (Their names differ only in case, so one pair of files holds both: a checkout
// on a case-insensitive disk could not keep two.)

// The start-up scene: a player who has not yet answered the consent page sees it first, everyone
// else goes straight to the menu.
class loading : public Component {
    OFFROAD_COMPONENT(loading)
  public:
    void start() override;
};

// The loading screen: loads the scene stored under "LoadLevel" in the background and shows the
// progress on its bar.
class Loading : public Component {
    OFFROAD_COMPONENT(Loading)
  public:
    std::shared_ptr<AsyncLoad> async;
    Ref<Transform> myBar;
    Ref<CanvasScaler> myScale;

    void start() override;
    void update() override;

  private:
    CanvasScaleFollower canvasScale_;
};

}  // namespace offroad
