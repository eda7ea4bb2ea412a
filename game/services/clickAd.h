#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace offroad {

// Makes the button on its object offer a paced interstitial first and then run the button's
// real action, `clickedEvent`, which therefore always runs: at once, or after the ad.
class clickAd : public Component {
    OFFROAD_COMPONENT(clickAd)
  public:
    UiEvent<> clickedEvent;

    void showAd();

    void onEnable() override;
    void onDisable() override;

  private:
    int listener_ = 0;
};

}  // namespace offroad
