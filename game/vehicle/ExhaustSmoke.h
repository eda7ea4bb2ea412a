#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Drives the exhaust smoke from the throttle: thick in first gear, thinning out in higher
// gears; black the moment the throttle is released, then greying towards a faint blue haze.
class ExhaustSmoke : public Component {
    OFFROAD_COMPONENT(ExhaustSmoke)
  public:
    void update() override;
};

}  // namespace offroad
