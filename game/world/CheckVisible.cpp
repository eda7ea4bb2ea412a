/*
 * Writes one log line for each render callback and keeps no state.
 */
#include "game/world/CheckVisible.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(CheckVisible, Component) {}

void CheckVisible::onWillRenderObject() {
    runtime().log().info("rendered");
}

}  // namespace offroad
