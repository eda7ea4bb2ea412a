/*
 * Runs a one-time rockfall in two parallel parts. Trigger entry frees the rock and arms the shake;
 * `update()` then jolts the camera frame by frame, while the `settleRock()` routine waits and ends
 * both the shake and the fall.
 */
#include "game/missions/FellRockTarik.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(FellRockTarik, Component) {
    t.field("once", &FellRockTarik::once);
    t.field("shake", &FellRockTarik::shake);
    t.field("shaker", &FellRockTarik::shaker);
}

void FellRockTarik::onTriggerEnter(Collider& other) {
    if (once || !isPlayerBody(other)) return;
    once = true;
    shake = true;
    GameObject& rock = runtime().require("DusecekKaya");
    // While kinematic the body ignores gravity, so clearing the flag is what makes the rock drop.
    rock.requireComponent<Rigidbody>().setKinematic(false);
    rock.requireComponent<AudioSource>().play();
    shaker = kShakeStart;
    startRoutine(settleRock());
}

void FellRockTarik::update() {
    if (!shake) return;
    GameObject* camera = runtime().findWithTag("MainCamera");
    if (!camera) throw EngineError("no object tagged MainCamera to shake");
    Transform& view = camera->transform();
    view.setPosition(view.position() + runtime().random().insideUnitSphere() * shaker);
    // From 0.15 at 0.1 a second the amplitude reaches 0 after 1.5 s, so the offsets are zero well
    // before `settleRock()` clears `shake`.
    shaker = math::moveTowards(shaker, 0.0f, runtime().clock().deltaTime() * kShakeFade);
}

Routine FellRockTarik::settleRock() {
    co_await waitSeconds(5);
    shake = false;
    runtime().require("DusecekKaya").requireComponent<Rigidbody>().setKinematic(true);
}

}  // namespace offroad
