/*
 * Both trigger callbacks share one helper, which lets through only objects with a vehicle
 * controller.
 */
#include "game/world/DragChanger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {

OFFROAD_REGISTER(DragChanger, Component) {
    t.field("MyDrag", &DragChanger::MyDrag);
}

void DragChanger::onTriggerEnter(Collider& other) {
    tell(other, "DragHigher");
}

void DragChanger::onTriggerExit(Collider& other) {
    tell(other, "DragReduce");
}

void DragChanger::tell(Collider& other, const char* message) {
    GameObject& object = other.gameObject();
    // `MyDrag` goes along with both messages, so the handler for leaving receives it too.
    if (object.getComponent<VehicleController>()) runtime().sendMessage(object, message, MyDrag);
}

}  // namespace offroad
