#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// The engine's note: every frame the audio source on this object follows the engine speed of
// the vehicle controller above it, its pitch from `idlePitch` at idle to `maxPitch` at the top
// of the rev range, and its volume from `idleVolume` rising with the throttle. Without a
// controller or a source it leaves the sound as it is.
class EngineSound : public Component {
    OFFROAD_COMPONENT(EngineSound)
  public:
    float idlePitch = 0.7f;
    float maxPitch = 2.2f;
    float idleVolume = 0.45f;

    void update() override;
};

}  // namespace offroad
