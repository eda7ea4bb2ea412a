#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace offroad {

// A turret's projectile: a real body launched along its forward axis, scattered by up to 8
// degrees in pitch and roll, and gone after 5 s. A hit on the vehicle in play leaves a mark on
// the part hit, pushes the whole vehicle, costs a damage point ("BulletTime" to "CarDamage")
// and kills the carried character when it strikes one of its bones ("charrig" parts); anything
// else just gets a mark. The bullet ends with its first hit.
class Bullet : public Component {
    OFFROAD_COMPONENT(Bullet)
  public:
    static constexpr float kLifeSeconds = 5;

    // 0: the mark left on the vehicle; 1 and 2: marks left on anything else.
    std::vector<Ref<GameObject>> Holes;
    float Force = 0;  // launch force scale, × frame time

    void awake() override;
    void onCollisionEnter(const Collision& collision) override;

  private:
    GameObject& leaveMark(int hole);
    void hitVehicle(const Collision& collision);
};

}  // namespace offroad
