#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// The on-screen fire control on "FireButtons": relays the fire button to the weapon (the object
// tagged "Weapon") and blows up the rock aimed at, if any, unless the cannon was still reloading. A
// level without a weapon has no fire button: the control removes its own object.
class FireWeapon : public Component {
    OFFROAD_COMPONENT(FireWeapon)
  public:
    Ref<GameObject> Destroys;  // the explodable rock aimed at; written by the rock
    Ref<GameObject> Fire;      // the weapon

    void Fires();

    void start() override;
};

}  // namespace offroad
