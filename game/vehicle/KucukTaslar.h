#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class WheelCollider;

// A mud lump on a tyre. It counts the time its wheel turns faster than 10 rpm, and after a
// random 5 to 14 whole seconds of that it drops its stones (its first child, shown and left
// under the lump's holder where they were) and goes. A lump without stones stays for good.
class KucukTaslar : public Component {
    OFFROAD_COMPONENT(KucukTaslar)
  public:
    static constexpr int kMinLimit = 5;
    static constexpr int kMaxLimit = 14;

    float limit() const { return myLimit; }

    void awake() override;
    void update() override;

  private:
    void findWheel();
    void dropStones();

    Ref<WheelCollider> myWheel;
    float myTimer = 0;
    float myLimit = 0;
};

}  // namespace offroad
