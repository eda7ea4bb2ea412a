#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace offroad {

class ParticleSystem;

// A single-shot cannon on the vehicle that carries it. A shot ("Fire", or "f") flashes the
// muzzle, kicks the barrel back by 0.01469 along its local z (it creeps home at 0.02 units a
// second), shoves the vehicle backwards, shakes the camera and plays the shot; then the cannon
// reloads for 4 s, during which further shots do nothing.
class BigCannon : public Component {
    OFFROAD_COMPONENT(BigCannon)
  public:
    static constexpr float kReloadSeconds = 4;

    Ref<ParticleSystem> myParts;  // muzzle effect
    Ref<Transform> Namlu;         // the barrel
    std::string FireSound;

    void Fire();
    // Whether a shot now would fire: not while the cannon reloads.
    bool loaded() const { return !FiredIt; }

    void awake() override;
    void update() override;

  private:
    Routine shot();

    Vec3 NamluStartP{0.0f};
    bool FiredIt = false;
    float Shaker = 0;  // camera shake amplitude, world units
};

}  // namespace offroad
