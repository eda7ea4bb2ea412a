/*
 * Reacts to a collision by switching on the struck object's first child, provided that object is
 * named exactly Patlat.
 */
#include "game/missions/OnthrRock.h"

#include "engine/physics/Collision.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(OnthrRock, Component) {}

void OnthrRock::onCollisionEnter(const Collision& collision) {
    GameObject& struck = collision.gameObject();
    if (struck.name() == "Patlat") struck.transform().child(0).gameObject().setActive(true);
}

}  // namespace offroad
