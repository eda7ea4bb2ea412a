#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace offroad {

class AdsManager;
class RectTransform;

// Shrinks a UI panel so that the banner does not cover it, and keeps it so: the layout pass is
// applied again every half second, whatever else resized the panel meanwhile.
class BannerAdapter : public Component {
    OFFROAD_COMPONENT(BannerAdapter)
  public:
    Ref<RectTransform> targetAddapting;
    Vec2 orgSize{0.0f};
    float timeProc = 0.0f;

    void awake() override;
    void update() override;

  private:
    AdsManager* adsManager();
    AdsManager* _adsManager = nullptr;
};

}  // namespace offroad
