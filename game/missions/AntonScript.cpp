/*
 * Drives the object forward each frame once started, and turns trigger entries into the level's
 * outcome by setting flags on the shared level controller, where a win already recorded blocks a
 * later loss.
 */
#include "game/missions/AntonScript.h"

#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/flow/PauseResumeMenu.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(AntonScript, Component) {
    t.field("Speed", &AntonScript::Speed);
    t.field("roGo", &AntonScript::roGo);
    t.field("Started", &AntonScript::Started);
}

void AntonScript::update() {
    if (!Started) return;
    const float dt = runtime().clock().deltaTime();
    // With roGo at 20, Speed climbs from 0 to 20 in five seconds and then holds, because
    // moveTowards stops at its target.
    Speed = math::moveTowards(Speed, roGo, kAcceleration * dt);
    transform().translate(math::kForward * (Speed * dt));
}

void AntonScript::onTriggerEnter(Collider& other) {
    const GameObject& entering = bodyObjectOf(other);
    PauseResumeMenu& controller = levelController(runtime());
    if (entering.compareTag("Player")) {
        controller.GameFinished = true;
        controller.pause = true;
        runtime().prefs().setInt("atvtoSuv", 0);
    }
    if (entering.compareTag("Temporary") && !controller.GameFinished) {
        controller.GameFailed = true;
        controller.pause = true;
    }
}

}  // namespace offroad
