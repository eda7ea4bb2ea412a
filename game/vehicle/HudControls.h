#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Binds the level HUD's on-screen controls to the vehicle controller when the vehicle starts:
// pedals, steering arrows, handbrake, boost and the steering wheel, found by their names.
class HudControls : public Component {
    OFFROAD_COMPONENT(HudControls)
  public:
    void start() override;
};

}  // namespace offroad
