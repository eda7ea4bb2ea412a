/*
 * Registers the scatter settings as named fields, and does nothing else with them.
 */
#include "game/world/TerrainRand.h"

#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(TerrainRand, Component) {
    // `template` is a C++ keyword, so the member carries an underscore that its registered name
    // lacks.
    t.field("template", &TerrainRand::template_);
    t.field("count", &TerrainRand::count);
    t.field("randomRotationX", &TerrainRand::randomRotationX);
    t.field("randomRotationY", &TerrainRand::randomRotationY);
    t.field("randomRotationZ", &TerrainRand::randomRotationZ);
}

}  // namespace offroad
