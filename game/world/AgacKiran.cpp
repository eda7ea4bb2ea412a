#include "game/world/AgacKiran.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "game/world/destroyAfter.h"

namespace offroad {

OFFROAD_REGISTER(AgacKiran, Component) {
    t.field("Crash", &AgacKiran::Crash);
}

// The speed is the vehicle's as it met the tree: by the time the contact is reported the step has
// already stopped a vehicle that drove into a standing trunk.
void AgacKiran::onCollisionEnter(const Collision& collision) {
    GameObject& tree = collision.root().gameObject();
    if (tree.name().find("tree15") == std::string::npos || tree.compareTag("Terrain")) return;
    const auto* body = getComponent<Rigidbody>();
    const float speed = std::max(body ? glm::length(body->velocity()) : 0.0f,
                                 glm::length(collision.relativeVelocity));
    if (speed * kSpeedFactor <= 1) return;
    tree.setTag("Terrain");
    auto& falling = tree.addComponent<Rigidbody>();
    falling.setDrag(0.5f);
    falling.setMass(200);
    falling.setAngularDrag(2);
    tree.addComponent<destroyAfter>();
    auto* source = getComponent<AudioSource>();
    if (Crash.empty() || !source) return;
    const auto pick = runtime().random().range(0, static_cast<int>(Crash.size()));
    source->playOneShot(Crash[static_cast<std::size_t>(pick)]);
}

}  // namespace offroad
