/*
 * Registers the toggle and flips it on a tap, which notifies listeners; the registered property
 * uses the silent setter instead.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Toggle, Component) {
    OFFROAD_FIELD(interactable);
    t.property("isOn", &Toggle::isOn, &Toggle::setIsOnWithoutNotify);
    OFFROAD_FIELD(onValueChanged);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    // Stored before the call, so a listener that reads isOn sees the new state.
    isOn_ = on;
    onValueChanged.invoke(runtime(), "Toggle.onValueChanged on " + gameObject().path(), isOn_);
}

bool Toggle::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    runtime().log().event("ui", "toggle " + gameObject().path());
    setIsOn(!isOn_);
    return true;
}

}  // namespace offroad
