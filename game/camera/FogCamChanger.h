#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// A fog zone: from the first arrival of the vehicle tagged "Player" on, the main camera's far
// clip distance and the scene's fog density each move towards their target by
// lerp(current, target, frame time) every frame, for the rest of the level (about 63 % of the
// way in the first second). A target of 0 or less leaves that value alone.
class FogCamChanger : public Component {
    OFFROAD_COMPONENT(FogCamChanger)
  public:
    float Cam = 0;
    float Fog = 0;

    void onTriggerEnter(Collider& other) override;
    void update() override;

  private:
    bool Go = false;
};

}  // namespace offroad
