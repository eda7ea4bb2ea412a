#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// The cockpit pivot: eases its yaw towards a target that the touch orbit sets, never letting
// the target get past a quarter turn either way.
class InnerCamP : public Component {
    OFFROAD_COMPONENT(InnerCamP)
  public:
    float Roty = 0;  // target yaw, degrees

    void update() override;

  private:
    float yrot = 0;
};

}  // namespace offroad
