/*
 * Turns the render callback into a request by raising Work on the parent's DirectorScript, which
 * clears it in its own update; without a parent nothing happens.
 */
#include "game/world/ArrowChild.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/world/DirectorScript.h"

namespace offroad {

OFFROAD_REGISTER(ArrowChild, Component) {}

void ArrowChild::onWillRenderObject() {
    GameObject* director = gameObject().parentObject();
    if (!director) return;
    director->requireComponent<DirectorScript>().Work = true;
}

}  // namespace offroad
