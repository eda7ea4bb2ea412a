#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace offroad {

class AudioLowPassFilter;

// On the main camera, which carries a collider so the water volumes notice it. Holds whether
// the camera is under water (kept by the water volumes), the scene's fog and the under-water
// fog, cut-off and resonance, and every low-pass filter of the scene; none of these are applied
// yet: they are kept for an under-water look. "AudioSet" switches the camera's listener by the
// "Audio" preference: on only for 1; each scene's camera applies the stored setting as it starts.
class CamUnderWater : public Component {
    OFFROAD_COMPONENT(CamUnderWater)
  public:
    bool UnderWater = false;
    Color FogUnderWater{0.1f, 0.25f, 0.3f, 1.0f};
    Color FogStandart{0.5f, 0.5f, 0.5f, 1.0f};
    float UnderWaterFogDist = 0.1f;
    float NormalFogDist = 0.01f;
    float UnderCutOff = 800;
    float OverCutOff = 5000;
    float UnderWaterResonence = 1;
    float OverWaterResonance = 1;

    void AudioSet();

    const std::vector<Ref<AudioLowPassFilter>>& sounds() const { return mySounds; }

    void start() override;

  private:
    std::vector<Ref<AudioLowPassFilter>> mySounds;
};

}  // namespace offroad
