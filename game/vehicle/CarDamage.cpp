/*
 * Counts hits down from a starting number of points and shows what is left as the x scale of its
 * own object. BulletTime only subtracts; update clamps the count, redraws the bar and, on first
 * finding the count at 1, calls CarKiller, which sets off the explosion, takes away driver control
 * and starts the routine that fails the level.
 */
#include "game/vehicle/CarDamage.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/EngineError.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"
#include "game/flow/PauseResumeMenu.h"

namespace offroad {

OFFROAD_REGISTER(CarDamage, Component) {
    t.field("CarDamages", &CarDamage::CarDamages);
    t.field("CarFull", &CarDamage::CarFull);
    t.field("Once", &CarDamage::Once);
    t.field("Explo", &CarDamage::Explo);
    t.field("Expor", &CarDamage::Expor);
    t.field("Fire", &CarDamage::Fire);
    t.handler("BulletTime", &CarDamage::BulletTime);
}

namespace {
constexpr float kBlastStrength = 45000000;  // × frame time, as a plain force
constexpr float kBlastRadius = 20;
const Vec3 kBlastOffset{0, -1, -1};  // under and behind the vehicle: it flips nose up
constexpr float kFailSeconds = 2;
}  // namespace

// A bar set up with no points would divide by zero; it counts as a bar of one point.
void CarDamage::awake() {
    CarFull = std::max(CarDamages, 1.0f);
}

void CarDamage::BulletTime() {
    CarDamages -= 1;
}

void CarDamage::update() {
    // The count stops at 1, not 0: of 10 points, the ninth hit is the fatal one. The clamp also
    // makes the exact comparison below work for fractions, as 1.5 less one hit is 0.5, raised to
    // 1.
    CarDamages = std::max(CarDamages, 1.0f);
    Transform& bar = transform();
    const Vec3 scale = bar.localScale();
    bar.setLocalScale({CarDamages / CarFull, scale.y, scale.z});
    if (CarDamages == 1 && !Once) {
        // The count stays at 1 from here on, so without this flag each later frame would set off
        // another explosion.
        Once = true;
        CarKiller();
    }
}

void CarDamage::CarKiller() {
    Runtime& rt = runtime();
    GameObject* car = rt.findWithTag("Player");
    if (!car) throw EngineError("no vehicle tagged Player to destroy");
    const Vec3 at = car->transform().position();
    rt.instantiate(Expor.require(), at, Quat(1, 0, 0, 0));
    // As a child of the vehicle the fire moves along when the blast throws it; the explosion stays
    // where it went off.
    rt.instantiate(Fire.require(), at, Quat(1, 0, 0, 0)).transform().setParent(&car->transform());
    car->requireComponent<Rigidbody>().addExplosionForce(rt.clock().deltaTime() * kBlastStrength,
                                                         at + kBlastOffset, kBlastRadius);
    car->requireComponent<VehicleController>().driverControl = false;
    gameObject().requireComponent<AudioSource>().playOneShot(Explo);
    startRoutine(failLater());
}

Routine CarDamage::failLater() {
    co_await waitSeconds(kFailSeconds);
    // The level controller is looked up after the wait, not held across it.
    levelController(runtime()).GameFailed = true;
}

}  // namespace offroad
