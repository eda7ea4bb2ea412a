#include "game/vehicle/JointCleaner.h"

#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/flow/PauseResumeMenu.h"

namespace offroad {

OFFROAD_REGISTER(JointCleaner, Component) {
    t.handler("KillMe", &JointCleaner::KillMe);
}

void JointCleaner::KillMe() {
    Rigidbody* vehicleBody = transform().root().gameObject().getComponent<Rigidbody>();
    for (int i = 0; i < gameObject().childCount(); ++i)
        loosenLimb(gameObject().childObject(i), vehicleBody);
    loosenJoint(gameObject(), vehicleBody);
    startRoutine(failLater());
}

// Depth first: the limb's own joint, then those of the limbs hanging from it.
void JointCleaner::loosenLimb(GameObject& limb, Rigidbody* vehicleBody) {
    loosenJoint(limb, vehicleBody);
    for (int i = 0; i < limb.childCount(); ++i)
        loosenLimb(limb.childObject(i), vehicleBody);
}

// Without a body on the root the joint stays, connected to the world.
void JointCleaner::loosenJoint(GameObject& limb, Rigidbody* vehicleBody) {
    HingeJoint* joint = limb.getComponent<HingeJoint>();
    if (!joint) return;
    joint->connectedBody = vehicleBody;
    if (vehicleBody) runtime().destroy(*joint);
}

Routine JointCleaner::failLater() {
    co_await waitSeconds(3);
    levelController(runtime()).GameFailed = true;
}

}  // namespace offroad
