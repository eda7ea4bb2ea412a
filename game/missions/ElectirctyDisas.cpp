#include "game/missions/ElectirctyDisas.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"
#include "game/flow/PauseResumeMenu.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(ElectirctyDisas, Component) {
    t.field("Lightn", &ElectirctyDisas::Lightn);
    t.field("Fire", &ElectirctyDisas::Fire);
    t.field("Explo", &ElectirctyDisas::Explo);
    t.field("once", &ElectirctyDisas::once);
}

// The effects and the timer come before the loss of control, so a body without a vehicle
// controller still gets them. The controller is looked for on the body that came in: the
// collider that touched is often a wheel or a panel on a child object.
void ElectirctyDisas::onTriggerEnter(Collider& other) {
    if (once || !isPlayerBody(other)) return;
    once = true;
    Runtime& rt = runtime();
    gameObject().requireComponent<AudioSource>().playOneShot(Explo);
    const Vec3 at = other.transform().position();
    rt.instantiate(Lightn.require(), at, Quat(1, 0, 0, 0));
    GameObject& fire = rt.instantiate(Fire.require(), at, Quat(1, 0, 0, 0));
    fire.transform().setParent(&other.transform());
    startRoutine(finishLater());
    if (auto* car = bodyObjectOf(other).getComponent<VehicleController>())
        car->driverControl = false;
}

Routine ElectirctyDisas::finishLater() {
    co_await waitSeconds(kFinishSeconds);
    PauseResumeMenu& level = levelController(runtime());
    level.GameFinished = true;
    level.pause = true;
}

}  // namespace offroad
