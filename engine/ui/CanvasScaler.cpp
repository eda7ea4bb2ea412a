#include "engine/ui/CanvasScaler.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(CanvasScaler, Component) {
    t.field("scaleFactor", &CanvasScaler::scaleFactor);
}

}  // namespace offroad
