#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class VehicleController;

// One dashboard needle, showing either the engine speed (smoothed) or the road speed against
// the vehicle's top speed. The needle turns about its own x axis up to `maksAngle` at full scale.
class Ibreler : public Component {
    OFFROAD_COMPONENT(Ibreler)
  public:
    float maksAngle = 180;
    bool RPM = false;
    bool Speed = false;
    Ref<VehicleController> myCar;

    void awake() override;
    void update() override;

  private:
    float myVal = 0;
};

}  // namespace offroad
