/*
 * Fills a class-wide slot from waking to destruction; a duplicate destroys itself and, not being
 * the holder, leaves the slot alone.
 */
#include "game/services/OrvaneTrackingConsent.h"

#include "engine/scene/TypeRegistration.h"
#include "game/services/PersistentInstance.h"

namespace offroad {

OFFROAD_REGISTER(OrvaneTrackingConsent, Component) {}

OrvaneTrackingConsent* OrvaneTrackingConsent::_instance = nullptr;

void OrvaneTrackingConsent::awake() {
    claimInstance(_instance, *this);
}

void OrvaneTrackingConsent::onDestroy() {
    releaseInstance(_instance, *this);
}

}  // namespace offroad
