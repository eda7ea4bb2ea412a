/*
 * Finds the controller of the vehicle in play through a reference the caller owns, and traces a
 * collider back to its vehicle. The tag search runs only when the cached car is gone or inactive.
 */
#include "game/vehicle/PlayerCar.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {

VehicleController* playerCar(Runtime& runtime, Ref<VehicleController>& cached) {
    VehicleController* car = cached.get();
    if (car && car->gameObject().activeInHierarchy()) return car;
    GameObject* player = runtime.findWithTag("Player");
    if (VehicleController* found = player ? player->getComponent<VehicleController>() : nullptr) {
        cached = Ref<VehicleController>(found);
        return found;
    }
    // No tagged controller turned up, so the inactive car, or null, goes back and `cached` keeps
    // its value.
    return car;
}

GameObject& bodyObjectOf(const Collider& collider) {
    Rigidbody* body = collider.attachedRigidbody();
    return body ? body->gameObject() : collider.gameObject();
}

bool isPlayerBody(const Collider& collider) {
    return bodyObjectOf(collider).compareTag("Player");
}

}  // namespace offroad
