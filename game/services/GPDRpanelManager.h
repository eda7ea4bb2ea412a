#pragma once

#include <functional>

#include "engine/scene/Component.h"

namespace offroad {

class Button;

// A consent panel whose play button unlocks once all three of its toggles are on.
class GPDRpanelManager : public Component {
    OFFROAD_COMPONENT(GPDRpanelManager)
  public:
    // The live panel, which survives scene loads; cleared when it is destroyed.
    static GPDRpanelManager* _instance;

    Ref<Button> PlayButton;
    int activeButton = 0;
    std::function<void()> ValidateCallback;

    void CheckToggle(bool value);
    void ValidateGDPR();

    void awake() override;
    void onDestroy() override;
};

}  // namespace offroad
