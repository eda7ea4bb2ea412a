/*
 * Reacts to the first entry of the player's vehicle and ignores the rest through the Once latch,
 * which is registered as a field beside the two codes.
 */
#include "game/missions/Achivementer.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/sdk/GameServices.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(Achivementer, Component) {
    t.field("Ach1Code", &Achivementer::Ach1Code);
    t.field("Ach2Code", &Achivementer::Ach2Code);
    t.field("Once", &Achivementer::Once);
}

void Achivementer::onTriggerEnter(Collider& other) {
    if (Once || !isPlayerBody(other)) return;
    // Latched even when both codes are empty, so later entries return at the check above.
    Once = true;
    GameServices& services = runtime().service<GameServices>();
    for (const std::string* code : {&Ach1Code, &Ach2Code}) {
        if (!code->empty()) services.isSignedIn();
    }
}

}  // namespace offroad
