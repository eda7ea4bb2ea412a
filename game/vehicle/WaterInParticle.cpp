/*
 * Moves a foam and a splash effect with a vehicle that is inside this object's trigger. Entering
 * stores the vehicle's transform and body and sets `Girdi`; leaving clears the flag, and the next
 * `update` parks both effects at the world origin. While following, both stay at this object's
 * height.
 */
#include "game/vehicle/WaterInParticle.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(WaterInParticle, Component) {
    t.field("MyFoam", &WaterInParticle::MyFoam);
    t.field("MySplash", &WaterInParticle::MySplash);
    t.field("Girdi", &WaterInParticle::Girdi);
}

namespace {
constexpr float kSplashAhead = 5;
constexpr float kRatePerSpeed = 20;
constexpr float kBigSplashSpeed = 3;
}  // namespace

void WaterInParticle::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    Girdi = true;
    Player = Ref<Transform>(&other.gameObject().transform());
    Speeder = Ref<Rigidbody>(other.attachedRigidbody());
}

void WaterInParticle::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Player")) Girdi = false;
}

void WaterInParticle::update() {
    if (Girdi && Player) {
        follow();
    } else {
        park();
    }
}

void WaterInParticle::follow() {
    const Transform& vehicle = *Player;
    const float v = Speeder ? glm::length(Speeder->velocity()) : 0.0f;
    const float h = transform().position().y;
    const Vec3 at = vehicle.position();
    const Vec3 ahead = vehicle.forward();
    // The lead grows with speed: at speed 6 the foam sits 6 units ahead of a level vehicle.
    if (MyFoam) MyFoam->setPosition({at.x + ahead.x * v, h, at.z + ahead.z * v});
    if (!MySplash) return;
    Transform& splash = *MySplash;
    splash.setParent(Player.get());
    splash.setPositionAndRotation(at + ahead * kSplashAhead, vehicle.rotation());
    // The height is replaced after placing, so a pitched vehicle cannot lift the splash above the
    // surface height or push it below.
    const Vec3 placed = splash.position();
    splash.setPosition({placed.x, h, placed.z});
    if (auto* particles = splash.gameObject().getComponent<ParticleSystem>()) {
        // Speed 2 emits 40 with the small sizes; speed 3 emits 60 and already takes the large
        // ones.
        particles->emissionRate = FloatRange::constant(v * kRatePerSpeed);
        particles->sizeOverLifetime =
            v < kBigSplashSpeed ? FloatRange{0.1f, 0.13f} : FloatRange{1.0f, 1.3f};
    }
}

void WaterInParticle::park() {
    if (MyFoam) MyFoam->setPosition(Vec3{0.0f});
    if (!MySplash) return;
    // Detaching comes first, otherwise the parked splash would still be carried along by the
    // vehicle.
    MySplash->detachFromParent();
    MySplash->setPosition(Vec3{0.0f});
}

}  // namespace offroad
