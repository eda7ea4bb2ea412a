#include "engine/render/SceneFog.h"

#include "engine/render/RenderSettings.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(SceneFog, Component) {
    t.field("fog", &SceneFog::fog);
    t.field("fogColor", &SceneFog::fogColor);
    t.field("fogDensity", &SceneFog::fogDensity);
}

void SceneFog::awake() {
    RenderSettings& settings = runtime().service<RenderSettings>();
    settings.fog = fog;
    settings.fogColor = fogColor;
    settings.fogDensity = fogDensity;
}

}  // namespace offroad
