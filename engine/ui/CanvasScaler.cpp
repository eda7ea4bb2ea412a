#include "engine/ui/CanvasScaler.h"

#include "engine/scene/TypeBuilder.h"

namespace offroad {

OFFROAD_REGISTER(CanvasScaler, Component) {
    t.field("scaleFactor", &CanvasScaler::scaleFactor);
}

}  // namespace offroad
