#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace offroad {

// A guide arrow running along the Catmull-Rom curve through `Path`, `Speed` of the way a second,
// heading along the curve (turning about the vertical only), growing to `ScaleFactor` halfway and
// shrinking to nothing at the end, where it is removed.
class ArrowScript : public Component {
    OFFROAD_COMPONENT(ArrowScript)
  public:
    std::vector<Ref<Transform>> Path;
    float Speed = 0;
    float ScaleFactor = 0;

    float progress() const { return Pos; }

    void update() override;

  private:
    Vec3 pointAt(float fraction) const;

    float Pos = 0;
    float Scaler = 0;
};

}  // namespace offroad
