/*
 * Maps the stored "Quality" preference onto the mode and layer masks of the water surface on the
 * same object. The message handler and the start share one method, so a changed preference can be
 * applied while the scene runs.
 */
#include "game/world/WaterQuality.h"

#include "engine/platform/PreferencesStore.h"
#include "engine/render/WaterSurface.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(WaterQuality, Component) {
    t.handler("QualityCheck", &WaterQuality::QualityCheck);
}

void WaterQuality::start() {
    QualityCheck();
}

void WaterQuality::QualityCheck() {
    WaterSurface& water = gameObject().requireComponent<WaterSurface>();
    const int tier = runtime().prefs().getInt("Quality");
    switch (tier) {
        case 3: {
            // Just the direct parent is looked at; without a parent the surface counts as off the
            // camera and gets the reflective mode.
            const GameObject* holder = gameObject().parentObject();
            const bool onCamera = holder && holder->compareTag("MainCamera");
            water.waterMode = onCamera ? WaterMode::Refractive : WaterMode::Reflective;
            water.reflectLayers = 0;
            water.refractLayers = WaterSurface::kAllLayers;
            break;
        }
        case 2:
        case 1:
            // Every known tier writes all three settings, so nothing of the former tier stays
            // behind after a switch.
            water.waterMode = WaterMode::Reflective;
            water.reflectLayers = 0;
            water.refractLayers = 0;
            break;
        case 0:
            water.waterMode = WaterMode::Simple;
            water.reflectLayers = 0;
            water.refractLayers = 0;
            break;
        default:
            runtime().log().warning(gameObject().path() + ": unknown graphics tier " +
                                    std::to_string(tier) + "; the water is left as it is");
            break;
    }
}

}  // namespace offroad
