#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Fails the level once the vehicle has lain on its side or stood on its nose or tail, nearly
// still, for more than 4 s in all. A vehicle tilted both ways counts double; time on its side
// adds up over the whole level and is never forgiven.
class RolloverCheck : public Component {
    OFFROAD_COMPONENT(RolloverCheck)
  public:
    static constexpr float kLimitSeconds = 4;

    void update() override;

  private:
    void addTime(float dt);

    float tippedTime = 0;
};

}  // namespace offroad
