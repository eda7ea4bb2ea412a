#include "game/camera/ActionCamChanger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/camera/CamObject.h"

namespace offroad {

OFFROAD_REGISTER(ActionCamChanger, Component) {
    t.field("Poses", &ActionCamChanger::Poses);
    t.field("Rots", &ActionCamChanger::Rots);
    t.field("myObject", &ActionCamChanger::myObject);
    t.field("PosT", &ActionCamChanger::PosT);
    t.field("RotT", &ActionCamChanger::RotT);
    t.field("InOnce", &ActionCamChanger::InOnce);
    t.field("OutOnce", &ActionCamChanger::OutOnce);
}

// The rig is looked up on every entering contact: the vehicle (and its rig) is picked at level
// start, and may change between missions.
void ActionCamChanger::onTriggerEnter(Collider& other) {
    GameObject* rig = runtime().findWithTag("CamObject");
    myObject = Ref<CamObject>(rig ? rig->getComponent<CamObject>() : nullptr);
    if (!myObject || !other.gameObject().compareTag("Player") || InOnce) return;
    InOnce = true;
    OutOnce = false;
    PosT = myObject->myPos;
    RotT = myObject->myRot;
    myObject->myPos = Poses;
    myObject->myRot = Rots;
}

// An exit without an entry first finds no saved pose and is ignored.
void ActionCamChanger::onTriggerExit(Collider& other) {
    if (!myObject || !InOnce || !other.gameObject().compareTag("Player") || OutOnce) return;
    InOnce = false;
    OutOnce = true;
    myObject->myPos = PosT;
    myObject->myRot = RotT;
}

}  // namespace offroad
