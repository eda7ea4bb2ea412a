#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace offroad {

// Anything a canvas draws with a tint: images, raw images and texts.
class Graphic : public Component {
    OFFROAD_COMPONENT(Graphic)
  public:
    Color color{1.0f};

  protected:
    Graphic() = default;
};

}  // namespace offroad
