#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Switches the brake lamps with the vehicle's braking, every physics step: the lamps are the
// children of the scene object "StopLights", which a level may leave out.
class BrakeLights : public Component {
    OFFROAD_COMPONENT(BrakeLights)
  public:
    void fixedUpdate() override;
};

}  // namespace offroad
