#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace offroad {

class Rigidbody;

// A turret that, while armed (`Fire`), turns on its target and shoots a bullet copy, then
// reloads for 0.125 s and arms itself again unless told to `Stop`: about eight shots a second.
// It leads the target by one second of travel along the way the target faces, not the way it
// moves, so a vehicle sliding sideways is missed ahead of its nose.
class Turret : public Component {
    OFFROAD_COMPONENT(Turret)
  public:
    static constexpr float kReloadSeconds = 0.125f;

    bool Fire = false;
    bool Stop = false;
    Ref<GameObject> Bullet;   // template of one bullet
    Ref<Rigidbody> myTarget;  // the vehicle in play when empty
    std::string myClip;       // shot sound

    // Where the turret aims at a target at `position`, facing `forward`, moving at `velocity`.
    static Vec3 aimPoint(const Vec3& position, const Vec3& forward, const Vec3& velocity);

    void start() override;
    void update() override;

  private:
    Rigidbody& target();
    Routine reload();
};

}  // namespace offroad
