#include "engine/physics/CollisionRules.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"

namespace offroad {

const CollisionOwner* ownerOf(const btCollisionObject* object) {
    return object ? static_cast<const CollisionOwner*>(object->getUserPointer()) : nullptr;
}

int layerOf(const CollisionOwner& owner) {
    // A compound has no single collider, so its body's object gives the layer.
    return owner.collider ? owner.collider->gameObject().layer() : owner.body->gameObject().layer();
}

bool isDynamic(const CollisionOwner& owner) {
    return owner.body && !owner.body->isKinematic();
}

bool canEverMeet(const CollisionOwner& a, const CollisionOwner& b) {
    if (!a.body && !b.body) return false;
    // At least one side has a body here, so equal pointers mean two parts of the same one.
    return a.body != b.body;
}

namespace {

// A trigger that rides a kinematic body and static solid scenery: neither moves under physics,
// and the pair with the terrain would have Bullet work out the contact of a volume sunk deep in
// its triangles every step (a few such volumes in a bog cost a mission most of its frame time).
bool carriedTriggerOnScenery(const CollisionOwner& a, const CollisionOwner& b) {
    auto carried = [](const CollisionOwner& trigger, const CollisionOwner& scenery) {
        return trigger.kind == CollisionOwner::Kind::AttachedTrigger &&
               trigger.body->isKinematic() && scenery.kind == CollisionOwner::Kind::StaticSolid;
    };
    return carried(a, b) || carried(b, a);
}

}  // namespace

bool CollisionRules::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    const CollisionOwner* oa = ownerOf(a);
    const CollisionOwner* ob = ownerOf(b);
    if (!oa || !ob || !canEverMeet(*oa, *ob)) return false;
    if (!layers_.collides(layerOf(*oa), layerOf(*ob))) return false;
    if (oa->isTrigger() || ob->isTrigger()) return !carriedTriggerOnScenery(*oa, *ob);
    return isDynamic(*oa) || isDynamic(*ob);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const CollisionOwner* oa = ownerOf(static_cast<const btCollisionObject*>(a->m_clientObject));
    const CollisionOwner* ob = ownerOf(static_cast<const btCollisionObject*>(b->m_clientObject));
    return oa && ob && canEverMeet(*oa, *ob);
}

}  // namespace offroad
