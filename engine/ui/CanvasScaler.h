#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// How many screen pixels one canvas unit covers; the game sets it from the screen size.
class CanvasScaler : public Component {
    OFFROAD_COMPONENT(CanvasScaler)
  public:
    float scaleFactor = 1.0f;
};

}  // namespace offroad
