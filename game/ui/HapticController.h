#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// The settings panel's vibration switch: flips `IsEnable`. Nothing vibrates yet; the choice is
// kept for when something does.
class HapticController : public Component {
    OFFROAD_COMPONENT(HapticController)
  public:
    bool IsEnable = true;

    void ToggleVibrations() { IsEnable = !IsEnable; }
};

}  // namespace offroad
