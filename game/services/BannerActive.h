#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// Shows or hides the banner when its scene starts, as the scene wants it.
class BannerActive : public Component {
    OFFROAD_COMPONENT(BannerActive)
  public:
    bool showBanner = false;

    void show(bool ac);

    void start() override;
};

}  // namespace offroad
