#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class AudioSource;
class ParticleSystem;
class WheelCollider;

// A wheel's splash and swish in water. In a trigger tagged "Water", with r the wheel's absolute
// rpm: below 80 the splash starts at r ÷ 80 × 5 m/s and r ÷ 40 in size, and the looping swish
// plays at volume r ÷ 40 (capped at 1); from 80 up at 5 m/s, size 1, volume 1. Out of water
// all three are 0. The swish clip is `TekerSesi` of the EngineHeat on "GUIEngine".
class TekerFosu : public Component {
    OFFROAD_COMPONENT(TekerFosu)
  public:
    static constexpr float kFullRpm = 80;

    Ref<WheelCollider> myWheel;
    Ref<ParticleSystem> myPart;

    void awake() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

  private:
    void startSwish();

    bool GetIn = false;
    Ref<AudioSource> AS;
};

}  // namespace offroad
