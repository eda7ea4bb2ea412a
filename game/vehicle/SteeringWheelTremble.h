#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Turns the cockpit's steering-wheel model with the front wheels, twice as far, and makes it
// tremble more the faster the vehicle goes.
class SteeringWheelTremble : public Component {
    OFFROAD_COMPONENT(SteeringWheelTremble)
  public:
    void update() override;

  private:
    float tremble = 0;  // smoothed amplitude, degrees
};

}  // namespace offroad
