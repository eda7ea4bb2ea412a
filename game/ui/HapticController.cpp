/*
 * Registers the vibration flag as a field and its toggle as a bindable handler.
 */
#include "game/ui/HapticController.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(HapticController, Component) {
    t.field("IsEnable", &HapticController::IsEnable);
    t.handler("ToggleVibrations", &HapticController::ToggleVibrations);
}

}  // namespace offroad
