#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// A test box pushed about by the keyboard axes; "x" throws it up.
class Kutu : public Component {
    OFFROAD_COMPONENT(Kutu)
  public:
    float Kuvvet = 0;  // push force scale, × frame time

    void update() override;
};

}  // namespace offroad
