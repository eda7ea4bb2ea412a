#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace offroad {

// A cross-promotion panel (its first child) for another title of the same maker, shown on every
// second creation; the visits are counted under "ADSs".
class ADSB : public Component {
    OFFROAD_COMPONENT(ADSB)
  public:
    // The store package of the promoted title.
    std::string promotedPackage;

    void LinkClick();
    void CloseAds();

    void awake() override;
};

}  // namespace offroad
