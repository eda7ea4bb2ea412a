#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace offroad {

// The damage bar on "CarDamage": every bullet hit ("BulletTime") costs one point and the bar's
// horizontal scale shows what is left. The hit that brings the points down to 1 (not 0) blows
// the vehicle up, once, and the mission fails 2 s later: a bar of 10 goes after 9 hits.
class CarDamage : public Component {
    OFFROAD_COMPONENT(CarDamage)
  public:
    float CarDamages = 10;  // remaining points; never below 1
    std::string Explo;      // explosion sound
    Ref<GameObject> Expor;  // explosion effect template
    Ref<GameObject> Fire;   // fire left burning on the wreck

    void BulletTime();

    void awake() override;
    void update() override;

  private:
    void CarKiller();
    Routine failLater();

    float CarFull = 0;  // the starting points
    bool Once = false;
};

}  // namespace offroad
