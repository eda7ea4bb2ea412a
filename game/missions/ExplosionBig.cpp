/*
 * Runs a staged explosion after the player's vehicle enters the trigger. The entry only raises
 * Patlat; update sees it, latches Once and starts the blast coroutine, which waits, shows the
 * effect and then throws the listed bodies. The coroutine also loads Shaker, which update drains
 * into the main camera frame by frame.
 */
#include "game/missions/ExplosionBig.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/EngineError.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/camera/CameraShake.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(ExplosionBig, Component) {
    t.field("Patlat", &ExplosionBig::Patlat);
    t.field("Once", &ExplosionBig::Once);
    t.field("myObjects", &ExplosionBig::myObjects);
    t.field("force", &ExplosionBig::force);
    t.field("radius", &ExplosionBig::radius);
    t.field("Shaker", &ExplosionBig::Shaker);
    t.field("Sounds", &ExplosionBig::Sounds);
}

namespace {
constexpr float kWarningSeconds = 1;
constexpr float kEffectLeadSeconds = 0.1f;
constexpr float kShake = 0.5f;
constexpr float kShakeFadePerSecond = 1.0f / 5;
}  // namespace

void ExplosionBig::onTriggerEnter(Collider& other) {
    if (isPlayerBody(other)) Patlat = true;
}

void ExplosionBig::update() {
    if (Patlat && !Once) {
        Once = true;
        playSound(0);
        startRoutine(blast());
    }
    if (Shaker > 0) {
        // From 0.5 at 0.2 a second the shake lasts 2.5 s, and its last step passes exactly 0 to
        // the camera.
        Shaker = math::moveTowards(Shaker, 0, runtime().clock().deltaTime() * kShakeFadePerSecond);
        shakeMainCamera(runtime(), Shaker);
    }
}

void ExplosionBig::playSound(std::size_t index) {
    // Sounds needs two entries, 0 for the warning and 1 for the blast; a missing one throws
    // instead of reading past the end.
    if (index >= Sounds.size())
        throw EngineError(gameObject().path() + " has no sound " + std::to_string(index));
    gameObject().requireComponent<AudioSource>().playOneShot(Sounds[index]);
}

Routine ExplosionBig::blast() {
    co_await waitSeconds(kWarningSeconds);
    playSound(1);
    transform().child(0).gameObject().setActive(true);
    co_await waitSeconds(kEffectLeadSeconds);
    Shaker = kShake;
    // Computed after both waits, so it uses the frame time of the blast itself: a force of 100000
    // at 0.02 s gives 2000.
    const float push = force * runtime().clock().deltaTime();
    for (const Ref<Rigidbody>& object : myObjects) {
        Rigidbody& body = object.require();
        body.setKinematic(false);
        body.addExplosionForce(push, transform().position(), radius);
    }
}

}  // namespace offroad
