#pragma once

#include "engine/scene/Component.h"

namespace offroad {

// A pressable on-screen control (pedal, steering arrow, handbrake). While pressed its input
// value rises by `sensitivity` per second up to 1; once released it falls by `gravity` per
// second back to 0, so a quick tap gives a short, soft input rather than a full one.
class HudControl : public Component {
    OFFROAD_COMPONENT(HudControl)
  public:
    float sensitivity = 5.0f;
    float gravity = 5.0f;

    bool pressed() const { return pressed_; }
    float inputValue() const { return inputValue_; }
    void press() { pressed_ = true; }
    void release() { pressed_ = false; }

    void update() override;
    // A hidden control cannot be held: it lets go at once.
    void onDisable() override;

  private:
    bool pressed_ = false;
    float inputValue_ = 0.0f;
};

}  // namespace offroad
