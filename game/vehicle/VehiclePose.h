#pragma once

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace offroad {

// Sets a vehicle down at `pose` the way a cut does: held kinematic while it is moved, so it
// arrives at rest instead of carrying its speed into the new place.
inline void setVehicleDown(GameObject& vehicle, const Transform& pose) {
    Rigidbody& body = vehicle.requireComponent<Rigidbody>();
    body.setKinematic(true);
    body.setPosition(pose.position());
    body.setRotation(pose.rotation());
    body.setKinematic(false);
}

}  // namespace offroad
