/*
 * Registers the listener component and enrols it with the AudioService on awake, which makes it
 * count towards audibility.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioService.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(AudioListener, Component) {}

void AudioListener::awake() {
    runtime().service<AudioService>().addListener(*this);
}

}  // namespace offroad
