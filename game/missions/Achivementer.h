#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace offroad {

// An achievement volume. The first entry of the player's vehicle asks the game services
// whether the player is signed in, once for each identifier set; reporting the achievement
// itself is not part of the game yet, so nothing else happens.
class Achivementer : public Component {
    OFFROAD_COMPONENT(Achivementer)
  public:
    std::string Ach1Code;
    std::string Ach2Code;

    void onTriggerEnter(Collider& other) override;

  private:
    bool Once = false;
};

}  // namespace offroad
