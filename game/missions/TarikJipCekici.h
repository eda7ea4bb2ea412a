#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class ConfigurableJoint;

// The tow line of a rescue. The first entry of the player's vehicle frees the jeep `Car` (its
// body stops being kinematic) and joins it by its configurable joint, at the jeep's own
// origin, to the body that entered; the next stage comes on (the first child of "State3") and
// "KillThisMist" goes. From then on the line renderer on this object runs from the jeep to
// `Crane`, which is looked up by the name "myCrane" every frame for as long as it is missing.
class TarikJipCekici : public Component {
    OFFROAD_COMPONENT(TarikJipCekici)
  public:
    Ref<GameObject> Car;
    Ref<GameObject> Crane;

    void update() override;
    void onTriggerEnter(Collider& other) override;

  private:
    bool once = false;
    Ref<ConfigurableJoint> myJoint;
};

}  // namespace offroad
