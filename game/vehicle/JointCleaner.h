#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class Rigidbody;

// On the hips of a character riding on the vehicle ("charrig:Hips"). Shot ("KillMe"), the
// character goes limp: every hinge joint of its limbs is handed to the vehicle's body and
// removed, and the mission fails three seconds later. Each shot starts its own countdown.
class JointCleaner : public Component {
    OFFROAD_COMPONENT(JointCleaner)
  public:
    void KillMe();

  private:
    void loosenLimb(GameObject& limb, Rigidbody* vehicleBody);
    void loosenJoint(GameObject& limb, Rigidbody* vehicleBody);
    Routine failLater();
};

}  // namespace offroad
