#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Removes its object `destroyTime` seconds after it started; after 5 s it takes away the capsule
// collider of the object's third child, if there is one (a felled tree's root plate stops holding
// it up).
class destroyAfter : public Component {
    OFFROAD_COMPONENT(destroyAfter)
  public:
    static constexpr float kColliderSeconds = 5;

    float destroyTime = 8;

    void update() override;

  private:
    float timer = 0;
};

}  // namespace offroad
