/*
 * Plays a short scripted cut when the player's vehicle enters a trigger. onTriggerEnter does the
 * immediate part and starts the rescue routine, which waits, changes the scene behind a black
 * panel and waits again before clearing it.
 */
#include "game/missions/TarikHemmt.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/VehicleController.h"
#include "game/vehicle/PlayerCar.h"
#include "game/vehicle/VehiclePose.h"

namespace offroad {

OFFROAD_REGISTER(TarikHemmt, Component) {
    t.field("Once", &TarikHemmt::Once);
}

void TarikHemmt::onTriggerEnter(Collider& other) {
    if (Once || !isPlayerBody(other)) return;
    // Set before the parent check, so an object without a parent throws on the first entry and not
    // again on later ones.
    Once = true;
    GameObject* parent = gameObject().parentObject();
    if (!parent) throw EngineError(gameObject().path() + " has no parent to switch on");
    parent->childObject(0).setActive(true);
    startRoutine(rescue(bodyObjectOf(other)));
}

// Everything after the wait happens in one frame, behind the dark screen.
Routine TarikHemmt::rescue(Ref<GameObject> vehicle) {
    co_await waitSeconds(1);
    Runtime& rt = runtime();
    Ref<Image> dark = rt.require("MenuDarkPanel").requireComponent<Image>();
    dark->color = Color(0, 0, 0, 1);
    VehicleController& car = vehicle->requireComponent<VehicleController>();
    // Control stays off while the body gets its new mass and pose, and returns once the vehicle is
    // placed.
    car.driverControl = false;
    rt.require("KasaHemmt").childObject(0).setActive(true);
    rt.destroy(rt.require("JeepSink"));
    Rigidbody& body = vehicle->requireComponent<Rigidbody>();
    body.setMass(kLoadedMass);
    setVehicleDown(*vehicle, transform().child(0));
    car.driverControl = true;
    // Clears the speed the vehicle had when it drove in, which would otherwise carry it off the
    // new pose.
    body.setVelocity(Vec3(0.0f));
    co_await waitSeconds(1.5);
    dark->color = Color(0, 0, 0, 0);
}

}  // namespace offroad
