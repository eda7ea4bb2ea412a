/*
 * Registers the marker type with no fields or handlers.
 */
#include "game/flow/CanvasBoyut.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(CanvasBoyut, Component) {}

}  // namespace offroad
