#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class Image;
class RectTransform;
class Toggle;

// An animated on/off switch on a toggle: each change slides the handle to the mirror image of
// its position about x = 0 in 0.2 s (an ease along a cubic Bézier with control values 0, d/2,
// d/2, d) and colours the background for the new state. A change while the handle is sliding is
// ignored.
class SwitchToggle : public Component {
    OFFROAD_COMPONENT(SwitchToggle)
  public:
    static constexpr float kSlideSeconds = 0.2f;

    Ref<RectTransform> uiHandleRectTransform;
    Color backgroundActiveColor{0.2f, 0.8f, 0.3f, 1.0f};
    Color handleActiveColor{1.0f};

    void OnSwitch(bool on);
    bool running() const { return isRunning; }

    void awake() override;
    void onDestroy() override;

  private:
    Routine slide(bool on);

    Ref<Image> backgroundImage;
    Ref<Image> handleImage;
    Color backgroundDefaultColor{1.0f};
    Color handleDefaultColor{1.0f};
    Ref<Toggle> toggle;
    Vec2 handlePosition{0.0f};
    bool isRunning = false;
    int listener_ = -1;
};

}  // namespace offroad
