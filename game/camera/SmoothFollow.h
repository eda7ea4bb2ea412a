#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace offroad {

// Keeps its camera `distance` behind and `height` above a target, turning with the target's
// yaw and rising with its height, each with its own damping, and always looking at it. Runs
// after the frame so it sees where the target ended up.
//
// With `targetTag` set, a target that is missing or switched off is replaced by the active
// object of that tag: a level with a vehicle per mission follows whichever one is in play.
class SmoothFollow : public Component {
    OFFROAD_COMPONENT(SmoothFollow)
  public:
    Ref<Transform> target;
    std::string targetTag;
    float distance = 8;
    float height = 3;
    float heightDamping = 2;
    float rotationDamping = 3;

    void lateUpdate() override;

  private:
    Transform* followed();
};

}  // namespace offroad
