#include "game/world/RiverScript.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(RiverScript, Component) {
    t.field("force", &RiverScript::force);
    t.field("BP", &RiverScript::BP);
    t.field("Starts", &RiverScript::Starts);
    t.field("Trunk", &RiverScript::Trunk);
    t.field("nehirci", &RiverScript::nehirci);
    t.field("BornNow", &RiverScript::BornNow);
}

void RiverScript::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Player")) Starts = true;
}

void RiverScript::update() {
    if (Starts && !BornNow) launch();
}

// A river without its log template or launch point says so once and carries on without logs.
void RiverScript::launch() {
    if (!Trunk || !BP) {
        if (!missingLogged_) {
            runtime().log().warning(gameObject().path() +
                                    ": the river has no log template (Trunk) or launch point "
                                    "(BP); it launches no logs");
            missingLogged_ = true;
        }
        return;
    }
    runtime().instantiate(*Trunk, BP->position(), BP->rotation()).setActive(true);
    BornNow = true;
    startRoutine(pauseLaunches());
}

Routine RiverScript::pauseLaunches() {
    co_await waitSeconds(kLaunchPause);
    BornNow = false;
}

// The vehicle is not carried by the current; everything else with a body is.
void RiverScript::onTriggerStay(Collider& other) {
    GameObject& object = other.gameObject();
    if (object.compareTag("Player")) {
        if (nehirci)
            nehirci->setPositionAndRotation(object.transform().position(),
                                            object.transform().rotation());
        return;
    }
    // The body on the collider's own object: a wheel's trigger on the vehicle is not carried.
    auto* body = object.getComponent<Rigidbody>();
    if (!body) return;
    body->addForce(transform().forward() * force * runtime().clock().fixedDeltaTime());
}

}  // namespace offroad
