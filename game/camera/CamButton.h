#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class Kamera;

// The HUD's two camera buttons: the view switch (outside or cockpit, with a paced
// advertisement break) and the camera lock.
class CamButton : public Component {
    OFFROAD_COMPONENT(CamButton)
  public:
    Ref<Kamera> myCam;

    void Press();
    void LockCam();

    void awake() override;
};

}  // namespace offroad
