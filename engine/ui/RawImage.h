#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace offroad {

// A texture on a canvas, showing the part `uvRect` (x, y, width, height in texture space).
class RawImage : public Graphic {
    OFFROAD_COMPONENT(RawImage)
  public:
    std::string texture;
    Vec4 uvRect{0, 0, 1, 1};
};

}  // namespace offroad
