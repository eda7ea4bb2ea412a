#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace offroad {

// A label on a canvas, placed in its rectangle by `alignment`.
class Text : public Graphic {
    OFFROAD_COMPONENT(Text)
  public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    std::string text;
    int fontSize = 14;
    Alignment alignment = Alignment::MiddleCenter;
};

}  // namespace offroad
