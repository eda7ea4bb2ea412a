#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class CamObject;

// An action-camera zone: while the vehicle tagged "Player" is inside, the camera rig aims for
// this zone's pose; on the way out it gets back the pose it had when the vehicle came in. Entry
// and exit alternate strictly, so a vehicle with several colliders counts once, and the first
// of them to leave gives the pose back.
class ActionCamChanger : public Component {
    OFFROAD_COMPONENT(ActionCamChanger)
  public:
    Vec3 Poses{0.0f};  // the rig's local position inside the zone
    Vec3 Rots{0.0f};   // the rig's local rotation inside the zone, Euler degrees
    Ref<CamObject> myObject;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

  private:
    Vec3 PosT{0.0f};
    Vec3 RotT{0.0f};
    bool InOnce = false;
    bool OutOnce = false;
};

}  // namespace offroad
