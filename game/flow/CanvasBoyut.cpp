#include "game/flow/CanvasBoyut.h"

#include "engine/scene/Registration.h"

namespace offroad {

OFFROAD_REGISTER(CanvasBoyut, Component) {}

}  // namespace offroad
