/*
 * Registers the marker's colour as a named field and adds no behaviour.
 */
#include "game/world/AreaColor.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(AreaColor, Component) {
    t.field("myColor", &AreaColor::myColor);
}

}  // namespace offroad
