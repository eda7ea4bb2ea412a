#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class WheelCollider;

// The ATV's handlebar: turns half as far as the front wheel it follows.
class ATVDireksiyon : public Component {
    OFFROAD_COMPONENT(ATVDireksiyon)
  public:
    Ref<WheelCollider> myWh;

    void update() override;
};

}  // namespace offroad
