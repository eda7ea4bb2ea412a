/*
 * Fires one shot at a time through a coroutine, while update animates the aftermath. The "Fire"
 * message and the key both start shot(), so the check at its top covers both. FiredIt does double
 * duty: it refuses further shots during the reload and lets update bring the barrel home and fade
 * the shake.
 */
#include "game/missions/BigCannon.h"

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/camera/CameraShake.h"

namespace offroad {

OFFROAD_REGISTER(BigCannon, Component) {
    t.field("myParts", &BigCannon::myParts);
    t.field("Namlu", &BigCannon::Namlu);
    t.field("NamluStartP", &BigCannon::NamluStartP);
    t.field("FiredIt", &BigCannon::FiredIt);
    t.field("Shaker", &BigCannon::Shaker);
    t.field("FireSound", &BigCannon::FireSound);
    t.handler("Fire", &BigCannon::Fire);
}

namespace {
const Vec3 kRecoil{0, 0, -0.01469f};
constexpr float kBarrelReturnRate = 1.0f / 50;  // units a second
constexpr float kShake = 0.4f;
constexpr float kShakeDamping = 5;
constexpr float kKick = 200000000;  // × frame time, against the vehicle's forward axis
}  // namespace

void BigCannon::awake() {
    if (!Namlu) {
        runtime().log().write(
            LogLevel::Error, "log",
            transform().root().gameObject().name() + " Silahı namlu tanımlanmadı");
        return;
    }
    NamluStartP = Namlu->localPosition();
}

void BigCannon::Fire() {
    startRoutine(shot());
}

void BigCannon::update() {
    Runtime& rt = runtime();
    const float dt = rt.clock().deltaTime();
    if (FiredIt) {
        Transform& barrel = Namlu.require();
        // The barrel needs about 0.73 s for its 0.01469 units at 0.02 a second, so it is home well
        // before the 4 s reload clears FiredIt and ends this step.
        barrel.setLocalPosition(
            math::moveTowards(barrel.localPosition(), Vec3(0.0f), dt * kBarrelReturnRate));
        shakeMainCamera(rt, Shaker);
        // The fade is proportional to what is left: a 0.02 s frame takes off a tenth, so 0.4
        // becomes 0.36, then 0.324.
        Shaker = math::lerp(Shaker, 0, kShakeDamping * dt);
    }
    if (rt.service<Input>().getKeyDown("f")) startRoutine(shot());
}

Routine BigCannon::shot() {
    if (FiredIt) co_return;
    Runtime& rt = runtime();
    myParts.require().play();
    Namlu.require().setLocalPosition(kRecoil);
    Shaker = kShake;
    FiredIt = true;
    Transform& vehicle = transform().root();
    // The push goes to the root's body, which must exist; a 0.02 s frame gives a force of
    // 4,000,000.
    vehicle.gameObject().requireComponent<Rigidbody>().addForce(-vehicle.forward() *
                                                                (rt.clock().deltaTime() * kKick));
    gameObject().requireComponent<AudioSource>().playOneShot(FireSound);
    co_await waitSeconds(kReloadSeconds);
    myParts.require().stop();
    FiredIt = false;
}

}  // namespace offroad
