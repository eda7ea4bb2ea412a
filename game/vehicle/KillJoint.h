#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class GearShifter;

// A one-shot volume of the stuck-colleague mission: the first time the player's vehicle enters,
// the tangled load comes loose ("JeepSink" loses its configurable joint, "CubeLiner" goes) and,
// behind the blacked-out "MenuDarkPanel", the vehicle is put in High and set down at the pose
// of this object's child 0.
class KillJoint : public Component {
    OFFROAD_COMPONENT(KillJoint)
  public:
    Ref<GearShifter> myS;

    void onTriggerEnter(Collider& other) override;

  private:
    Routine resetVehicle();

    bool Once = false;
};

}  // namespace offroad
