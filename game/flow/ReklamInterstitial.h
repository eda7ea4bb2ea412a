#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// The scene-change object: "Show" leaves for the scene stored under "LoadLevel" by way of a paced
// interstitial and the loading screen. Each time one is created it also counts towards the
// rate prompt.
class ReklamInterstitial : public Component {
    OFFROAD_COMPONENT(ReklamInterstitial)
  public:
    // The game's own store package, shown in the rate dialog.
    static constexpr const char* kStorePackage = "com.offroad.truckdriving";

    void Show();

    void awake() override;

  private:
    void countTowardsRatePrompt();
};

}  // namespace offroad
