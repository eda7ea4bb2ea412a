/*
 * Registers the water's settings as fields and advances its ripple time by the clock's frame time
 * on each update. The phase grows without wrapping and does not depend on waveSpeed, which is
 * applied by whoever reads wavePhase().
 */
#include "engine/render/WaterSurface.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(WaterSurface, Component) {
    t.field("waterMode", &WaterSurface::waterMode);
    t.field("reflectLayers", &WaterSurface::reflectLayers);
    t.field("refractLayers", &WaterSurface::refractLayers);
    t.field("textureSize", &WaterSurface::textureSize);
    t.field("tint", &WaterSurface::tint);
    t.field("waveSpeed", &WaterSurface::waveSpeed);
    t.field("waveScale", &WaterSurface::waveScale);
}

void WaterSurface::update() {
    phase_ += runtime().clock().deltaTime();
}

}  // namespace offroad
