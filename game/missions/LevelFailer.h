#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// A volume the vehicle must not enter (a ravine edge, deep water): the first entry of the
// player's vehicle fails the mission two seconds later, whether or not it drives out again.
class LevelFailer : public Component {
    OFFROAD_COMPONENT(LevelFailer)
  public:
    static constexpr float kDelaySeconds = 2;

    void onTriggerEnter(Collider& other) override;

  private:
    Routine failLater();

    bool Once = false;
};

}  // namespace offroad
