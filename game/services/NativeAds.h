#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class RawImage;
class Text;

// Hides the native-ad placeholder on its first frame; no native ad is ever requested.
class NativeAds : public Component {
    OFFROAD_COMPONENT(NativeAds)
  public:
    Ref<GameObject> rootNative;
    Ref<RawImage> rawImage;
    Ref<Text> label;
    bool adLoaded = false;

    void update() override;
};

}  // namespace offroad
