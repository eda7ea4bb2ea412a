#include "engine/audio/AudioLowPassFilter.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(AudioLowPassFilter, Component) {
    t.field("cutoffFrequency", &AudioLowPassFilter::cutoffFrequency);
    t.field("lowpassResonanceQ", &AudioLowPassFilter::lowpassResonanceQ);
}

}  // namespace offroad
