#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Signs the player in to the platform's game services when its object is created. Nothing
// waits for the answer: whoever posts a score asks the services whether the player is signed in.
class GameServicesSession : public Component {
    OFFROAD_COMPONENT(GameServicesSession)
  public:
    void awake() override;
};

}  // namespace offroad
