#pragma once

#include "engine/physics/RaycastHit.h"
#include "engine/scene/Component.h"

namespace offroad {

// The main camera: follows the rig from outside, or sits at the cockpit anchor inside the
// vehicle. From outside it makes whatever scenery blocks its view of the vehicle see-through.
// A switch of `Inside` takes effect on the next frame. A level with a vehicle per mission
// switches its vehicle on as it starts; the vehicle and the cockpit anchor (the object tagged
// "CamInObject") are looked up again while the ones known are missing or switched off.
class Kamera : public Component {
    OFFROAD_COMPONENT(Kamera)
  public:
    Ref<Transform> Car;
    bool Inside = false;
    Ref<Transform> CamInnerPos;
    float xrot = 0;

    void InOut();

    void awake() override;
    void update() override;

  private:
    void cockpitView();
    void outsideView();
    void seeThroughBlockingScenery();
    Transform* car();
    Transform& cockpitAnchor();
    void setFollowing(bool follow);

    RaycastHit hit;
};

}  // namespace offroad
