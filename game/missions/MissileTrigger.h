#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Fires the launcher "car_roof_mod6B_Launcher" the first time the vehicle drives in.
class MissileTrigger : public Component {
    OFFROAD_COMPONENT(MissileTrigger)
  public:
    void onTriggerEnter(Collider& other) override;

  private:
    bool Once = false;
};

}  // namespace offroad
