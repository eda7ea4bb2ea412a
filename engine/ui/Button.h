#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace offroad {

// A pressable button. A click runs the actions the scene binds to `onClick`, then the
// listeners code adds; a button that is not interactable ignores clicks.
class Button : public Component {
    OFFROAD_COMPONENT(Button)
  public:
    bool interactable = true;
    UiEvent<> onClick;
    // A key that clicks the button while it shows ("escape" for the back button); empty for
    // none. The window gives the key to the frontmost shown button that has it.
    std::string shortcut;

    // A tap: runs `onClick` when the button is interactable, active and enabled.
    // Returns whether it ran.
    bool click();
};

}  // namespace offroad
