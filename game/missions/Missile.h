#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// One missile: flies along its own forward axis, speeding up towards 50 units a second, and
// weaves in yaw by up to 5 degrees with the game clock's 10 s ping-pong. It has no hit of its
// own and is gone 5 s after it was made.
class Missile : public Component {
    OFFROAD_COMPONENT(Missile)
  public:
    static constexpr float kTopSpeed = 50;
    static constexpr float kLifeSeconds = 5;

    void awake() override;
    void start() override;
    void update() override;

  private:
    float speed = 0;
    float Sapma = 0;  // local yaw when made, degrees
};

}  // namespace offroad
