#pragma once

#include "engine/core/Math.h"
#include "engine/render/FloatRange.h"
#include "engine/scene/Component.h"

namespace offroad {

// An emitter of particles (smoke, splashes, sparks). Nothing is simulated particle by particle:
// the settings the game drives and whether it plays are the state.
class ParticleSystem : public Component {
    OFFROAD_COMPONENT(ParticleSystem)
  public:
    FloatRange emissionRate = FloatRange::constant(10.0f);  // particles per second
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor{1.0f};
    FloatRange sizeOverLifetime = FloatRange::constant(1.0f);  // multiplier of startSize
    float duration = 5.0f;                                     // seconds of one cycle
    bool loop = true;
    bool playOnAwake = true;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    // Seconds into the current cycle.
    float time() const { return time_; }

    void onEnable() override;
    void onDisable() override;
    // A system that does not loop stops at the end of its cycle.
    void update() override;

  private:
    bool playing_ = false;
    float time_ = 0.0f;
};

}  // namespace offroad
