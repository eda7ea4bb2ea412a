#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// An editor marker: the inspector draws a sphere in `myColor` at the object, half its local y
// scale in radius. Nothing in the game.
class AreaColor : public Component {
    OFFROAD_COMPONENT(AreaColor)
  public:
    Color myColor{1.0f};

    float markerRadius() const { return transform().localScale().y / 2; }
};

}  // namespace offroad
