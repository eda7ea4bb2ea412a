#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class Terrain;

// Thins the terrain's detail objects and picks its material for the graphics tier, when the level
// starts and whenever the options change the tier ("QualityCheck").
class TerrainQuality : public Component {
    OFFROAD_COMPONENT(TerrainQuality)
  public:
    void QualityCheck();

    void start() override;

  private:
    Ref<Terrain> myTerr;
};

}  // namespace offroad
