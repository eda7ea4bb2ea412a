/*
 * Reads the input axes each frame and turns them into forces on the object's own rigid body, which
 * must exist.
 */
#include "game/vehicle/Kutu.h"

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(Kutu, Component) {
    t.field("Kuvvet", &Kutu::Kuvvet);
}

void Kutu::update() {
    Runtime& rt = runtime();
    const Input& input = rt.service<Input>();
    const float push = Kuvvet * rt.clock().deltaTime();
    Rigidbody& body = gameObject().requireComponent<Rigidbody>();
    body.addForce(math::kForward * (input.getAxis("Vertical") * push));
    body.addForce(math::kRight * (input.getAxis("Horizontal") * push));
    // Ten times the axis push, on the frame the key goes down: Kuvvet 500 at 0.02 s gives 100.
    if (input.getKeyDown("x")) body.addForce(math::kUp * (push * 10));
}

}  // namespace offroad
