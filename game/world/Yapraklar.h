#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// A leaf group that shivers on "Get": it swings between −a and +a degrees on every axis, a
// starting at a random 3 to 5 degrees and falling by one degree a second, so it is still after 3
// to 5 s, at the last angles it reached.
class Yapraklar : public Component {
    OFFROAD_COMPONENT(Yapraklar)
  public:
    static constexpr float kMinAmplitude = 3;
    static constexpr float kMaxAmplitude = 5;

    void Get();
    float amplitude() const { return MyLimit; }

    void update() override;

  private:
    bool Ht = false;
    float MyLimit = 0;
    float MyLStart = 0;
};

}  // namespace offroad
