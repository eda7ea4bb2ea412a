/*
 * Registers the scale factor as a field scene files can set.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(CanvasScaler, Component) {
    OFFROAD_FIELD(scaleFactor);
}

}  // namespace offroad
