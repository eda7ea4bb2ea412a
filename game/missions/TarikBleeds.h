#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// The bleeding timer of a rescue: while its object is active it counts `Bleeding` down in game
// time and shrinks `BleedIcon` along x to the share left; at zero it fails the mission, every
// frame, unless the mission was won first. A timer that starts at 0 or below is a content
// problem: it is reported once and the timer stays still instead of failing the mission at once.
class TarikBleeds : public Component {
    OFFROAD_COMPONENT(TarikBleeds)
  public:
    float Bleeding = 0;  // seconds left
    Ref<Transform> BleedIcon;

    void awake() override;
    void update() override;

  private:
    float BleedStart = 0;
};

}  // namespace offroad
