#include "engine/ui/Graphic.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Graphic, Component) {
    t.field("color", &Graphic::color);
}

}  // namespace offroad
