#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class Joint;

// The finish of the lake-winch mission: the tree's joint is weakened so the winch can tear it
// loose, the winch is toggled ("StartSearch" to "TruckHookMsg": it hooks the nearest tree),
// the player's hands come off the vehicle and the mission is won five seconds later. There is
// no once-guard: a second entry toggles the winch again (releasing it) and finishes the same.
class Level1LakeGame : public Component {
    OFFROAD_COMPONENT(Level1LakeGame)
  public:
    static constexpr float kDelaySeconds = 5;
    static constexpr float kLooseBreakForce = 10;

    Ref<Joint> myAgac;

    void onTriggerEnter(Collider& other) override;

  private:
    Routine winchAndFinish(Ref<GameObject> vehicle);
};

}  // namespace offroad
