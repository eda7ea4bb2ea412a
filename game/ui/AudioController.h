#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// The settings panel's sound button: pauses all audio, or lets it play again.
class AudioController : public Component {
    OFFROAD_COMPONENT(AudioController)
  public:
    void ToggleAudio();
};

}  // namespace offroad
