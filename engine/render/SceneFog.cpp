/*
 * Copies the fog fields into the runtime's RenderSettings on waking only, so later changes to the
 * component have no effect there and the last one to wake wins.
 */
#include "engine/render/SceneFog.h"

#include "engine/render/RenderSettings.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(SceneFog, Component) {
    OFFROAD_FIELD(fog);
    OFFROAD_FIELD(fogColor);
    OFFROAD_FIELD(fogDensity);
}

void SceneFog::awake() {
    RenderSettings& settings = runtime().service<RenderSettings>();
    settings.fog = fog;
    settings.fogColor = fogColor;
    settings.fogDensity = fogDensity;
}

}  // namespace offroad
