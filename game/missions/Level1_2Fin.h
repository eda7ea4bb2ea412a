#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// A finish line: the player's vehicle is stopped and taken out of the player's hands, and the
// mission is won five seconds later. Every entry starts the routine again; the outcome flags
// only ever go to true, so a second entry changes nothing but the timing of the same finish.
class Level1_2Fin : public Component {
    OFFROAD_COMPONENT(Level1_2Fin)
  public:
    static constexpr float kDelaySeconds = 5;

    void onTriggerEnter(Collider& other) override;

  private:
    Routine finishLater();
};

}  // namespace offroad
