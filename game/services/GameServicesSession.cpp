/*
 * Starts sign-in on `awake` and logs the outcome. The callback captures the log by reference, not
 * the component, so it never touches this object.
 */
#include "game/services/GameServicesSession.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/sdk/GameServices.h"

namespace offroad {

OFFROAD_REGISTER(GameServicesSession, Component) {}

void GameServicesSession::awake() {
    Log& log = runtime().log();
    runtime().service<GameServices>().authenticate([&log](bool success) {
        log.info(success ? "You've successfully logged in" : "Login failed for some reason");
    });
}

}  // namespace offroad
