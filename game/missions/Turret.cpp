/*
 * An armed turret fires one round in update, disarms itself and starts reload, which arms it again
 * after the wait. Fire thus carries the cycle's state between the two. The target is looked up
 * again at a shot if start found none.
 */
#include "game/missions/Turret.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/EngineError.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Turret, Component) {
    t.field("Fire", &Turret::Fire);
    t.field("Stop", &Turret::Stop);
    t.field("Bullet", &Turret::Bullet);
    t.field("myTarget", &Turret::myTarget);
    t.field("myClip", &Turret::myClip);
}

Vec3 Turret::aimPoint(const Vec3& gun, const Vec3& position, const Vec3& forward,
                      const Vec3& velocity) {
    // At 150 m the flight takes 0.5 s, so a target doing 20 m/s is led by 10 m.
    const float flightSeconds = glm::distance(gun, position) / kRoundSpeed;
    return position + forward * (glm::length(velocity) * flightSeconds);
}

// The mission's vehicle is switched on as the level starts, after the turret was made.
void Turret::start() {
    if (!myTarget) {
        if (GameObject* player = runtime().findWithTag("Player"))
            if (Rigidbody* body = player->getComponent<Rigidbody>())
                myTarget = Ref<Rigidbody>(*body);
    }
}

Rigidbody& Turret::target() {
    if (!myTarget) start();
    // Thrown before update clears Fire, so the turret stays armed.
    if (!myTarget) throw EngineError(gameObject().path() + " has no target: no vehicle in play");
    return *myTarget;
}

void Turret::update() {
    if (!Fire) return;
    const Rigidbody& aimed = target();
    const Transform& at = aimed.transform();
    Transform& gun = transform();
    // Turn first: the round copies the gun's rotation.
    gun.lookAt(aimPoint(gun.position(), at.position(), at.forward(), aimed.velocity()));
    runtime().instantiate(Bullet.require(), gun.position(), gun.rotation());
    Fire = false;
    startRoutine(reload());
}

Routine Turret::reload() {
    gameObject().requireComponent<AudioSource>().playOneShot(myClip);
    co_await waitSeconds(kReloadSeconds);
    // Stop is read after the wait, so setting it mid-reload still prevents the next shot.
    if (!Stop) Fire = true;
}

}  // namespace offroad
