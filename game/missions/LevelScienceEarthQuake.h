#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// The quake finale. The first entry of the player's vehicle pins it (touch control off, no base
// drag, at rest, position frozen in x and z) and takes the camera off the vehicle; from then on
// the camera glides to child 0's viewpoint. 4 s later the quake begins: child 1 (the effect)
// and child 0 come on, the camera shakes with `Shaker` eased towards 0.1 at a third of a unit a
// second, "ShakeT" is shown and the quake sound plays. The rock "ShakeRock" then jolts loose
// (its collider switching between hull and exact mesh every half second, "EraseRock" giving way)
// and falls; 4 s after that the mission is won and the quake stops: 12 s after the entry.
class LevelScienceEarthQuake : public Component {
    OFFROAD_COMPONENT(LevelScienceEarthQuake)
  public:
    static constexpr float kSettledShake = 0.1f;

    float Shaker = 0;  // the shake amplitude, in world units
    bool StartShake = false;

    void onTriggerEnter(Collider& other) override;
    void update() override;

  private:
    Routine quake(Ref<GameObject> vehicle);

    bool Once = false;
};

}  // namespace offroad
