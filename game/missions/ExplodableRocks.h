#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace offroad {

class Rigidbody;

// A rock the weapon can blow up. While the aiming transform `Aimer` is within `Distanc` and its
// ray meets the rock, the aim indicator (first child of "WeaponFire") lights and the rock
// becomes the fire control's target on "FireButtons"; aiming at something else in range puts
// out the light this rock lit (not another rock's) but keeps the target. "Explode" (or "e") hides
// the rock, leaves an effect and blasts the fragments apart; it has no guard, so each further
// "Explode" blasts them again.
class ExplodableRocks : public Component {
    OFFROAD_COMPONENT(ExplodableRocks)
  public:
    static constexpr float kBlastRadius = 20;

    std::vector<Ref<Rigidbody>> Parts;  // fragments; kinematic until the blast
    float ExplosionForce = 0;           // × frame time
    Ref<GameObject> ExploParticle;      // blast effect template
    Ref<Transform> Aimer;
    float Distanc = 0;  // aiming range, world units

    void Explode();

    void update() override;

  private:
    void aim();
    void setIndicator(bool lit);

    bool Entered = false;  // blown up: aiming stops
    bool lit = false;      // this rock lit the aim indicator
};

}  // namespace offroad
