#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// A floating object (a log): gravity is off while it is in a trigger tagged "Water" and on again
// when it leaves one, so it drifts with whatever pushes it and falls once it is carried out.
// "DestroyNow" takes its box collider away at once and the object three seconds later; without a
// box collider (a second "DestroyNow") nothing happens.
class SwimmableObjects : public Component {
    OFFROAD_COMPONENT(SwimmableObjects)
  public:
    static constexpr float kDissolveDelay = 3;

    void DestroyNow();

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

  private:
    void float_(Collider& other, bool floating);
};

}  // namespace offroad
