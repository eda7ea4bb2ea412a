#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Makes one app-open attempt a run, on the first frame after an app-open ad became available.
class ShowAppOpenOneTime : public Component {
    OFFROAD_COMPONENT(ShowAppOpenOneTime)
  public:
    // True once the attempt is made; part of the ad manager's run record, reset with it.
    static bool isShowed;

    void update() override;
};

}  // namespace offroad
