#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// A river: a trigger volume whose forward axis is the current. From the player's first arrival
// on, a log is launched from `BP` every ten seconds for the rest of the level; every physics step
// each body inside but the vehicle is pushed downstream by forward × `force` × step, and the
// marker `nehirci` follows the vehicle while it is in the river.
class RiverScript : public Component {
    OFFROAD_COMPONENT(RiverScript)
  public:
    static constexpr float kLaunchPause = 10;  // seconds between two logs

    float force = 0;
    Ref<Transform> BP;
    bool Starts = false;
    Ref<GameObject> Trunk;
    Ref<Transform> nehirci;

    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void update() override;

  private:
    void launch();
    Routine pauseLaunches();

    bool BornNow = false;
    bool missingLogged_ = false;
};

}  // namespace offroad
