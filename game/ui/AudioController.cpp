#include "game/ui/AudioController.h"

#include "engine/audio/AudioService.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(AudioController, Component) {
    t.handler("ToggleAudio", &AudioController::ToggleAudio);
}

// Setting the pause to the value it already has would make the button do nothing; a sound button
// on a settings panel is there to switch the sound, so it toggles the global pause.
void AudioController::ToggleAudio() {
    AudioService& audio = runtime().service<AudioService>();
    audio.setPaused(!audio.paused());
}

}  // namespace offroad
