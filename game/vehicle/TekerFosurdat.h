#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class ParticleSystem;
class WheelCollider;

// A wheel's spray: each physics step while something stays in the wheel's trigger, the spray
// emits the wheel's absolute rpm (at most 80) particles a second when that is water (tagged
// "Water"), none when it is anything else. Leaving every trigger keeps the last rate.
class TekerFosurdat : public Component {
    OFFROAD_COMPONENT(TekerFosurdat)
  public:
    static constexpr float kMaxRate = 80;

    Ref<ParticleSystem> mc;

    void awake() override;
    void onTriggerStay(Collider& other) override;

  private:
    Ref<WheelCollider> mw;
};

}  // namespace offroad
