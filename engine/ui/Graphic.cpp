/*
 * Registers the tint once for the types built on Graphic.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Graphic, Component) {
    OFFROAD_FIELD(color);
}

}  // namespace offroad
