#pragma once

#include "engine/scene/Component.h"

namespace offroad {

class CamObject;
class Image;
class InnerCamP;

// Turns the view while the player drags on the screen away from the driving controls: the rig
// and the cockpit pivot turn by the drag's sideways offset ÷ 400 degrees a frame, and both come
// back to straight ahead (or straight back while reversing) 2.5 s after the drag ends. The
// fill of "FillCamObj" shows the time left.
class TouchOrbit : public Component {
    OFFROAD_COMPONENT(TouchOrbit)
  public:
    static constexpr float kHoldSeconds = 2.5f;
    static constexpr float kPixelsPerDegree = 400;

    Vec2 pressPoint{0.0f};
    Vec2 pointerPoint{0.0f};
    Vec2 dragOffset{0.0f};
    float orbitCounter = 0;
    Ref<CamObject> rig;
    Ref<InnerCamP> cockpitPivot;
    Ref<Image> fillImage;

    void start() override;
    void update() override;

  private:
    bool drivingControlsIdle() const;
    void orbit(float degrees);
    void returnToStraight();
};

}  // namespace offroad
