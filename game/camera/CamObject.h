#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// The camera rig: a child of the vehicle that the follow camera trails. Other parts steer the
// view by giving it a target local position and rotation; it eases towards them every frame.
class CamObject : public Component {
    OFFROAD_COMPONENT(CamObject)
  public:
    Vec3 myPos{0.0f};
    Vec3 myRot{0.0f};  // Euler degrees
    bool camLock = false;
    bool Reversing = false;

    void GetPos(Vec3 position);
    void GetRot(Vec3 rotation);
    void Reverse();
    void Forward();

    void awake() override;
    void update() override;

  private:
    void easePosition(float dt);
    void easeRotation(float dt);

    Vec3 ReverseTemp{0.0f};
    float rotx = 0;
    float roty = 0;
    float rotz = 0;
};

}  // namespace offroad
