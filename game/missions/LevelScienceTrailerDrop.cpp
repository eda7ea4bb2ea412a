/*
 * Hides a scene change behind a fade. Trigger entry sets `Once`, which lets `update()` drive the
 * alpha of `Darker` each frame, and starts `deliver()`, which flips the target through `Dark` and
 * makes the swap while the screen is dark.
 */
#include "game/missions/LevelScienceTrailerDrop.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/VehicleController.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(LevelScienceTrailerDrop, Component) {
    t.field("RealTrailer", &LevelScienceTrailerDrop::RealTrailer);
    t.field("Once", &LevelScienceTrailerDrop::Once);
    t.field("Dark", &LevelScienceTrailerDrop::Dark);
    t.field("Darker", &LevelScienceTrailerDrop::Darker);
}

void LevelScienceTrailerDrop::onTriggerEnter(Collider& other) {
    if (Once || !isPlayerBody(other)) return;
    Once = true;
    startRoutine(deliver(bodyObjectOf(other)));
}

void LevelScienceTrailerDrop::update() {
    if (!Once) return;
    const float dt = runtime().clock().deltaTime();
    // With frames of 0.02 s each step closes 4% of the gap. Starting from clear, the screen is
    // over 99% black after the 3 s wait; 1 s after `Dark` is cleared about 13% is left, and the
    // fade keeps running.
    const float alpha = math::lerp(Darker->color.w, Dark ? 1.0f : 0.0f, 2 * dt);
    Darker->color = Color(0, 0, 0, alpha);
}

Routine LevelScienceTrailerDrop::deliver(Ref<GameObject> vehicle) {
    Runtime& rt = runtime();
    Rigidbody& body = vehicle->requireComponent<Rigidbody>();
    body.setKinematic(true);
    vehicle->requireComponent<VehicleController>().touchControl = false;
    Ref<GameObject> panel = rt.require("MenuDarkPanel");
    panel->transform().setAsLastSibling();
    Dark = true;
    co_await waitSeconds(3);

    rt.destroy(*RealTrailer);
    const Transform& pose = transform().child(1);
    // The body is still kinematic here, so the vehicle is placed before physics takes hold of it
    // again.
    vehicle->transform().setPositionAndRotation(pose.position(), pose.rotation());
    vehicle->requireComponent<Rigidbody>().setKinematic(false);
    gameObject().childObject(0).setActive(true);
    Dark = false;
    co_await waitSeconds(1);

    vehicle->requireComponent<VehicleController>().touchControl = true;
    panel->transform().setAsFirstSibling();
}

}  // namespace offroad
