/*
 * Each frame a rock tests whether the aimer is in range and pointing at it; if so, it lights the
 * shared aim indicator and writes itself into the fire control as the target. The fire control, in
 * turn, sends the rock "Explode", the same path the "e" key takes directly. Exploding ends the
 * aiming for good.
 */
#include "game/missions/ExplodableRocks.h"

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/missions/FireWeapon.h"

namespace offroad {

OFFROAD_REGISTER(ExplodableRocks, Component) {
    t.field("Parts", &ExplodableRocks::Parts);
    t.field("ExplosionForce", &ExplodableRocks::ExplosionForce);
    t.field("ExploParticle", &ExplodableRocks::ExploParticle);
    t.field("Aimer", &ExplodableRocks::Aimer);
    t.field("Entered", &ExplodableRocks::Entered);
    t.field("Distanc", &ExplodableRocks::Distanc);
    // FireWeapon sends its target this message by name, so the two strings must match.
    t.handler("Explode", &ExplodableRocks::Explode);
}

void ExplodableRocks::update() {
    // The key comes before aiming: a blast sets Entered, so aim() cannot relight the indicator in
    // the same frame.
    if (runtime().service<Input>().getKeyDown("e")) Explode();
    if (!Entered) aim();
}

void ExplodableRocks::aim() {
    const Transform& aimer = Aimer.require();
    if (glm::distance(transform().position(), aimer.position()) >= Distanc) return;
    RaycastHit hit;
    Runtime& rt = runtime();
    if (!rt.service<PhysicsWorld>().raycast(aimer.position(), aimer.forward(), hit)) return;
    const bool onRock = hit.gameObject() == &gameObject();
    // With several rocks in range, each one that is not in the sights would put out the light
    // of the one that is: a rock puts the light out only where it lit it itself.
    if (onRock || lit) setIndicator(onRock);
    // If the aim moves from rock A to B and B updates first, A darkens the light B just lit; B
    // relights it next frame.
    lit = onRock;
    if (onRock)
        rt.require("FireButtons").requireComponent<FireWeapon>().Destroys =
            Ref<GameObject>(gameObject());
}

void ExplodableRocks::setIndicator(bool lit) {
    runtime().require("WeaponFire").transform().child(0).gameObject().setActive(lit);
}

void ExplodableRocks::Explode() {
    Entered = true;
    setIndicator(false);
    // The rock is hidden, not destroyed, because its own audio source still has to play.
    if (auto* renderer = gameObject().getComponent<Renderer>()) renderer->setEnabled(false);
    if (auto* collider = gameObject().getComponent<Collider>()) collider->setEnabled(false);
    Runtime& rt = runtime();
    rt.instantiate(ExploParticle.require(), transform().position(), transform().rotation());
    AudioSource& sound = gameObject().requireComponent<AudioSource>();
    sound.loop = false;
    sound.play();
    const float push = ExplosionForce * rt.clock().deltaTime();
    for (const Ref<Rigidbody>& part : Parts) {
        Rigidbody& body = part.require();
        // Kinematic bodies ignore forces, so this must precede the push.
        body.setKinematic(false);
        body.addExplosionForce(push, transform().position(), kBlastRadius);
    }
}

}  // namespace offroad
