#include "game/missions/TarikJipCekici.h"

#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/vehicle/PlayerCar.h"

namespace offroad {

OFFROAD_REGISTER(TarikJipCekici, Component) {
    t.field("Car", &TarikJipCekici::Car);
    t.field("once", &TarikJipCekici::once);
    t.field("Crane", &TarikJipCekici::Crane);
    t.field("myJoint", &TarikJipCekici::myJoint);
}

// The crane may come into the scene later than the tow line (with the next stage), so it is
// looked for until found; once joined, a line without a crane is an error every frame.
void TarikJipCekici::update() {
    if (!Crane) {
        if (GameObject* crane = runtime().find("myCrane")) Crane = *crane;
    }
    if (!once) return;
    LineRenderer& line = gameObject().requireComponent<LineRenderer>();
    line.setPosition(0, Car->transform().position());
    line.setPosition(1, Crane->transform().position());
}

void TarikJipCekici::onTriggerEnter(Collider& other) {
    if (once || !isPlayerBody(other)) return;
    Car->requireComponent<Rigidbody>().setKinematic(false);
    myJoint = Car->requireComponent<ConfigurableJoint>();
    myJoint->connectedBody = other.gameObject().getComponent<Rigidbody>();
    myJoint->anchor = Vec3(0.0f);
    once = true;
    runtime().require("State3").childObject(0).setActive(true);
    runtime().destroy(runtime().require("KillThisMist"));
}

}  // namespace offroad
