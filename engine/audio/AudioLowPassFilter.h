#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Muffles the sound of the audio source on its object above `cutoffFrequency` (Hz), with a
// resonance peak of `lowpassResonanceQ` at the cut-off (under water, say).
class AudioLowPassFilter : public Component {
    OFFROAD_COMPONENT(AudioLowPassFilter)
  public:
    float cutoffFrequency = 5000.0f;
    float lowpassResonanceQ = 1.0f;
};

}  // namespace offroad
