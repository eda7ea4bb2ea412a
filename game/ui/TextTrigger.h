#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace offroad {

// A volume that sends its key to the info text channel the first time the player's vehicle
// drives into it.
class TextTrigger : public Component {
    OFFROAD_COMPONENT(TextTrigger)
  public:
    std::string s;  // the localisation key to send

    void onTriggerEnter(Collider& other) override;

  private:
    bool once = false;
};

}  // namespace offroad
