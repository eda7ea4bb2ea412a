#include "engine/ui/Graphic.h"

#include "engine/scene/Registration.h"

namespace offroad {

OFFROAD_REGISTER(Graphic, Component) {
    t.field("color", &Graphic::color);
}

}  // namespace offroad
