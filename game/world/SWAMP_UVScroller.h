#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Scrolls the main and bump textures of one material of its renderer: `speedX` and `speedY`
// texture widths a second (a flowing swamp or stream).
class SWAMP_UVScroller : public Component {
    OFFROAD_COMPONENT(SWAMP_UVScroller)
  public:
    int targetMaterialSlot = 0;
    float speedY = 0.5f;
    float speedX = 0;

    void update() override;

  private:
    float timeWentX = 0;
    float timeWentY = 0;
};

}  // namespace offroad
