#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class Text;
class VehicleController;

// The HUD readouts of the vehicle in play: gear, road speed, the pitch indicator and the
// engine-speed bar. Shows nothing while there is no vehicle.
class Huds : public Component {
    OFFROAD_COMPONENT(Huds)
  public:
    Ref<VehicleController> myCar;
    Ref<Text> shiftText;
    Ref<Text> speedText;
    Ref<Text> stateText;  // laid out on the HUD, not written
    Ref<Transform> StateAngler;
    Ref<Transform> RPM;

    void awake() override;
    void update() override;
};

}  // namespace offroad
