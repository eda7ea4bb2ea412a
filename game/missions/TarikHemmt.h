#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// The rescue cut. The first entry of the player's vehicle switches on the first child of this
// object's parent; a second later, behind the blacked-out "MenuDarkPanel", the rescued load
// appears (the first child of "KasaHemmt"), the sunk jeep "JeepSink" goes, and the vehicle,
// now heavier (4500), stands at the pose of this object's first child, at rest and back in the
// player's hands. The screen clears at once 1.5 s later.
class TarikHemmt : public Component {
    OFFROAD_COMPONENT(TarikHemmt)
  public:
    static constexpr float kLoadedMass = 4500;

    void onTriggerEnter(Collider& other) override;

  private:
    Routine rescue(Ref<GameObject> vehicle);

    bool Once = false;
};

}  // namespace offroad
