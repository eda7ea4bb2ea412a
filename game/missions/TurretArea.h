#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class Turret;

// The zone a turret covers: driving in arms the turret at once, driving out lets the shot in
// hand finish and keeps the turret from arming again.
class TurretArea : public Component {
    OFFROAD_COMPONENT(TurretArea)
  public:
    Ref<Turret> myTurret;
    bool Once = false;  // the vehicle is inside

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace offroad
