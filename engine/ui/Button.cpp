/*
 * Registers the button's fields for scene files and turns a click into one log event followed by
 * the bound actions and listeners.
 */
#include "engine/ui/Button.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Button, Component) {
    t.field("interactable", &Button::interactable);
    t.field("onClick", &Button::onClick);
    t.field("shortcut", &Button::shortcut);
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    const std::string path = gameObject().path();
    runtime().log().event("ui", "click " + path);
    onClick.invoke(runtime(), "Button.onClick on " + path);
    return true;
}

}  // namespace offroad
