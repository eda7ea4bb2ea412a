/*
 * Hides the placeholder on the first update and sets `adLoaded`, so later frames return at once.
 * With `adLoaded` already true in the scene data, the placeholder is left as it is.
 */
#include "game/services/NativeAds.h"

#include "engine/scene/TypeRegistration.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace offroad {

OFFROAD_REGISTER(NativeAds, Component) {
    t.field("rootNative", &NativeAds::rootNative);
    t.field("rawImage", &NativeAds::rawImage);
    t.field("label", &NativeAds::label);
    t.field("adLoaded", &NativeAds::adLoaded);
}

void NativeAds::update() {
    if (adLoaded) return;
    adLoaded = true;
    rootNative->setActive(false);
}

}  // namespace offroad
