#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace offroad {

class Rigidbody;

// A turret that, while armed (`Fire`), turns on its target and shoots a bullet copy, then
// reloads for 0.125 s and arms itself again unless told to `Stop`: about eight shots a second.
// It leads the target by the round's time of flight along the way the target faces, not the way
// it moves, so a vehicle sliding sideways is missed ahead of its nose. (A full second of lead
// put every round metres in front of anything driving past, so a moving vehicle was never hit.)
class Turret : public Component {
    OFFROAD_COMPONENT(Turret)
  public:
    static constexpr float kReloadSeconds = 0.125f;
    // About the speed a round leaves the gun at (prefabs/combat/Bullet.json); at a turret's
    // range the lead is a fraction of a metre per 100 m/s of error, so it need not be exact.
    static constexpr float kRoundSpeed = 300;

    bool Fire = false;
    bool Stop = false;
    Ref<GameObject> Bullet;   // template of one bullet
    Ref<Rigidbody> myTarget;  // the vehicle in play when empty
    std::string myClip;       // shot sound

    // Where a gun at `gun` aims at a target at `position`, facing `forward`, moving at
    // `velocity`.
    static Vec3 aimPoint(const Vec3& gun, const Vec3& position, const Vec3& forward,
                         const Vec3& velocity);

    void start() override;
    void update() override;

  private:
    Rigidbody& target();
    Routine reload();
};

}  // namespace offroad
