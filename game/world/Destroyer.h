#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Removes its object `myTime` seconds after it was created.
class Destroyer : public Component {
    OFFROAD_COMPONENT(Destroyer)
  public:
    float myTime = 0;

    void awake() override;

  private:
    Routine destroyLater();
};

}  // namespace offroad
