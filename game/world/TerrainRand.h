#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Settings for scattering copies of `template_` over a terrain in the editor (how many, and
// the random turn about each axis, degrees as [min, max]); nothing in the game.
class TerrainRand : public Component {
    OFFROAD_COMPONENT(TerrainRand)
  public:
    Ref<GameObject> template_;
    int count = 1000;
    Vec2 randomRotationX{0.0f};
    Vec2 randomRotationY{0.0f, 360.0f};
    Vec2 randomRotationZ{0.0f};
};

}  // namespace offroad
