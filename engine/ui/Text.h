#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace offroad {

// A label on a canvas.
class Text : public Graphic {
    OFFROAD_COMPONENT(Text)
  public:
    std::string text;
    int fontSize = 14;
};

}  // namespace offroad
