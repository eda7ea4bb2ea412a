/*
 * Registers the low-pass filter component with its cut-off and resonance as fields.
 */
#include "engine/audio/AudioLowPassFilter.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(AudioLowPassFilter, Component) {
    OFFROAD_FIELD(cutoffFrequency);
    OFFROAD_FIELD(lowpassResonanceQ);
}

}  // namespace offroad
