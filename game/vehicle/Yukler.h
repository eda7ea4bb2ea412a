#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// One piece of a load. The pieces are children of a cargo group, which is a child of what
// carries the load (the vehicle, or a trailer it hauls); each piece is a body of its own resting
// on the bed, so a hard turn or a bump can throw it. The first piece that touches anything but
// the vehicle or its carrier (ground, a tree) loses the whole load: the group is let go, the camera
// follows the piece down and the mission fails 3 s later. A turret's round striking a piece is a
// hit on the vehicle, not such a touch. A load let go has no parent, so nothing after that counts
// again. In free drive the load is taken away at the start.
class Yukler : public Component {
    OFFROAD_COMPONENT(Yukler)
  public:
    void awake() override;
    void onCollisionEnter(const Collision& collision) override;

  private:
    void loseLoad(Transform& group);
    Routine failLater();
};

}  // namespace offroad
