#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// The ears of the scene, normally on the main camera. With no enabled listener nothing is
// heard: switching it off silences the game.
class AudioListener : public Component {
    OFFROAD_COMPONENT(AudioListener)
  public:
    void awake() override;
};

}  // namespace offroad
