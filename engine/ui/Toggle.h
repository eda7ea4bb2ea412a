#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace offroad {

// An on/off switch. A change of state tells `onValueChanged`, whose bound actions without an
// argument of their own receive the new state.
class Toggle : public Component {
    OFFROAD_COMPONENT(Toggle)
  public:
    bool interactable = true;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Tells the listeners only when the state changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }
    // A tap: flips the state when the toggle is interactable, active and enabled.
    // Returns whether it did.
    bool click();

  private:
    bool isOn_ = false;
};

}  // namespace offroad
