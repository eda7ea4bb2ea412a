#pragma once

// Which pairs of collision objects Bullet looks at. Included by physics sources only.

#include <btBulletDynamicsCommon.h>

#include "engine/physics/CollisionOwner.h"

namespace offroad {

class Layers;

const CollisionOwner* ownerOf(const btCollisionObject* object);
int layerOf(const CollisionOwner& owner);
bool isDynamic(const CollisionOwner& owner);

// Pairs that can never meet, whatever happens later: two things without a body (static
// scenery never touches static scenery), or two parts of one body.
bool canEverMeet(const CollisionOwner& a, const CollisionOwner& b);

// Keeps out, every step, the pairs that must not collide now: layers that the matrix keeps
// apart (an object may change its layer at any time), and solid pairs with no dynamic body
// among them. A trigger meets anything that moves with a body, and, when it rides on a dynamic
// body itself, anything at all; one on a kinematic body meets no static solid scenery.
class CollisionRules final : public btCollisionDispatcher {
  public:
    CollisionRules(btCollisionConfiguration* configuration, const Layers& layers)
        : btCollisionDispatcher(configuration), layers_(layers) {}

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

  private:
    const Layers& layers_;
};

// The broadphase half of the rules: pairs that can never meet get no pair at all.
class PairFilter final : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

}  // namespace offroad
