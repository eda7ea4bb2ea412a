#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace offroad {

// A sprite on a canvas. Filled images show only `fillAmount` (0..1) of the sprite, growing
// along `fillMethod`; radial fills run clockwise or counter-clockwise.
class Image : public Graphic {
    OFFROAD_COMPONENT(Image)
  public:
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::string sprite;
    FillMethod fillMethod = FillMethod::Radial360;
    bool fillClockwise = true;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1: a fill can neither overflow nor go negative.
    void setFillAmount(float amount);

  private:
    float fillAmount_ = 1.0f;
};

}  // namespace offroad
