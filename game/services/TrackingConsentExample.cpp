#include "game/services/TrackingConsentExample.h"

#include "engine/scene/TypeBuilder.h"

namespace offroad {

OFFROAD_REGISTER(TrackingConsentExample, Component) {}

}  // namespace offroad
