#include "game/ui/TextTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(TextTrigger, Component) {
    t.field("s", &TextTrigger::s);
    t.field("once", &TextTrigger::once);
}

namespace {
// A vehicle is one body with many colliders (wheels, cabin); the body's object carries the tag.
const GameObject& bodyOf(const Collider& collider) {
    const Rigidbody* body = collider.attachedRigidbody();
    return body ? body->gameObject() : collider.gameObject();
}
}  // namespace

// The key goes out at most once: driving back through a hint does not repeat it.
void TextTrigger::onTriggerEnter(Collider& other) {
    if (once || !bodyOf(other).compareTag("Player")) return;
    runtime().sendMessage(runtime().require("InfoText"), "LangThis", s);
    once = true;
}

}  // namespace offroad
