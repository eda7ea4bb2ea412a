/*
 * Registers the component type with no fields and no handlers.
 */
#include "game/services/TrackingConsentExample.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(TrackingConsentExample, Component) {}

}  // namespace offroad
