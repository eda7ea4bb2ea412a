#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class Rigidbody;

// A bow wave on a water volume: while the vehicle tagged "Player" is inside, a foam object runs
// ahead of it by its speed (m/s) and a splash rides 5 m in front of it, both at the height of
// the water object, the splash emitting 20 particles a second per m/s, small below 3 m/s and
// large above. Out of the water both are parked at the world origin.
class WaterInParticle : public Component {
    OFFROAD_COMPONENT(WaterInParticle)
  public:
    Ref<Transform> MyFoam;
    Ref<Transform> MySplash;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void update() override;

  private:
    void follow();
    void park();

    Ref<Transform> Player;
    Ref<Rigidbody> Speeder;
    bool Girdi = false;
};

}  // namespace offroad
