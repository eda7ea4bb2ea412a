/*
 * Ramps a control's input value towards 1 while pressed and towards 0 after release, by the
 * clock's frame time, and registers its fields by name.
 */
#include "engine/input/HudControl.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(HudControl, Component) {
    OFFROAD_FIELD(sensitivity);
    OFFROAD_FIELD(gravity);
    t.field("pressed", &HudControl::pressed_);
    t.field("inputValue", &HudControl::inputValue_);
}

void HudControl::update() {
    const float dt = runtime().clock().deltaTime();
    // At a sensitivity of 5, a 0.1 second press reaches 0.5.
    inputValue_ = pressed_ ? math::moveTowards(inputValue_, 1.0f, sensitivity * dt)
                           : math::moveTowards(inputValue_, 0.0f, gravity * dt);
}

void HudControl::onDisable() {
    pressed_ = false;
    inputValue_ = 0.0f;
}

}  // namespace offroad
