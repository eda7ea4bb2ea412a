#include "game/flow/CanvasBoyut.h"

#include "engine/scene/TypeBuilder.h"

namespace offroad {

OFFROAD_REGISTER(CanvasBoyut, Component) {}

}  // namespace offroad
