/*
 * Claims a class-wide slot when the component wakes and gives it up on destruction, so the holder
 * survives scene loads.
 */
#include "game/services/OrvaneSocial.h"

#include "engine/scene/TypeRegistration.h"
#include "game/services/PersistentInstance.h"

namespace offroad {

OFFROAD_REGISTER(OrvaneSocial, Component) {}

OrvaneSocial* OrvaneSocial::_instance = nullptr;

void OrvaneSocial::awake() {
    claimInstance(_instance, *this);
}

void OrvaneSocial::onDestroy() {
    releaseInstance(_instance, *this);
}

}  // namespace offroad
