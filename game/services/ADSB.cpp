/*
 * Counts its own creations in the stored preferences and opens a panel when the count reaches two;
 * the two handlers open the store page and close the panel.
 */
#include "game/services/ADSB.h"

#include "engine/platform/PreferencesStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(ADSB, Component) {
    t.field("promotedPackage", &ADSB::promotedPackage);
    t.handler("LinkClick", &ADSB::LinkClick);
    t.handler("CloseAds", &ADSB::CloseAds);
}

void ADSB::awake() {
    PreferencesStore& prefs = runtime().prefs();
    prefs.setInt("ADSs", prefs.getInt("ADSs") + 1);
    // From a stored 0, the first visit stores 1 and returns; the next reaches 2, resets the count
    // to 0 and shows the panel.
    if (prefs.getInt("ADSs") <= 1) return;
    prefs.setInt("ADSs", 0);
    transform().child(0).gameObject().setActive(true);
}

void ADSB::LinkClick() {
    runtime().service<UrlOpener>().openStorePage(promotedPackage);
}

void ADSB::CloseAds() {
    transform().child(0).gameObject().setActive(false);
}

}  // namespace offroad
