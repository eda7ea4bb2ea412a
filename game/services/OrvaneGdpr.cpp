/*
 * Switches on a scene-assigned panel when the handler registered as ShowGDPR is invoked, while
 * awake and onDestroy claim and release the class-wide instance pointer.
 */
#include "game/services/OrvaneGdpr.h"

#include "engine/scene/TypeRegistration.h"
#include "game/services/PersistentInstance.h"

namespace offroad {

OFFROAD_REGISTER(OrvaneGdpr, Component) {
    t.field("GDPRpanel", &OrvaneGdpr::GDPRpanel);
    t.handler("ShowGDPR", &OrvaneGdpr::ShowGDPR);
}

OrvaneGdpr* OrvaneGdpr::_instance = nullptr;

void OrvaneGdpr::awake() {
    claimInstance(_instance, *this);
}

void OrvaneGdpr::onDestroy() {
    releaseInstance(_instance, *this);
}

void OrvaneGdpr::ShowGDPR() {
    GDPRpanel->setActive(true);
}

}  // namespace offroad
