#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Sets the water surface on its object for the graphics tier ("Quality") when it starts and on
// "QualityCheck": tier 3 mirrors the scene (a surface held by the main camera also shows what lies
// beneath, with every layer refracted), tiers 2 and 1 mirror it, tier 0 draws a plain surface;
// no layers are mirrored in any tier. An unknown tier leaves the surface as it is.
class WaterQuality : public Component {
    OFFROAD_COMPONENT(WaterQuality)
  public:
    void QualityCheck();

    void start() override;
};

}  // namespace offroad
