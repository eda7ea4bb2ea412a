#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Paints mud onto the tyre materials while the vehicle drives: their "_Blend" climbs towards
// 1 (fully muddy) by speed reading ÷ 100 a second. Only water washes it off again.
class TyreMud : public Component {
    OFFROAD_COMPONENT(TyreMud)
  public:
    void start() override;
    void update() override;
};

}  // namespace offroad
