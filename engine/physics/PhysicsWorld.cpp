#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionRules.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Runtime.h"

namespace offroad {

using bullet::toBt;
using bullet::toQuat;
using bullet::toVec3;

namespace {

// "Unlimited" rays stop this far away: farther than any level reaches, near enough for the hit
// fraction to keep millimetres.
constexpr float kLongestRay = 10000.0f;
// The wheels of one body share their grip over this many passes before the step.
constexpr int kWheelSolverPasses = 4;
// A transform that moved less than this since the physics last wrote it has not been moved.
constexpr float kMoveTolerance = 1e-6f;

bool moved(const Vec3& a, const Vec3& b) {
    return glm::length(a - b) > kMoveTolerance * std::max(1.0f, glm::length(a));
}

bool turned(const Quat& a, const Quat& b) {
    return std::abs(glm::dot(a, b)) < 1.0f - 1e-7f;
}

// Bullet multiplies the two frictions of a contact; surfaces here combine as their average,
// and bounce as the bouncier of the two.
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}

btScalar largerRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}

// The closest solid hit on the wanted layers, passing through triggers and one ignored body.
class RayCallback final : public btCollisionWorld::ClosestRayResultCallback {
  public:
    RayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask,
                const Rigidbody* ignore)
        : ClosestRayResultCallback(from, to), mask_(mask), ignore_(ignore) {
        // The default ray test against convex shapes is off by millimetres; wheels feel that.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const CollisionOwner* owner =
            ownerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!owner || owner->isTrigger()) return false;
        if (ignore_ && owner->body == ignore_) return false;
        return !owner->collider || onMask(*owner->collider);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorld) override {
        const CollisionOwner* owner = ownerOf(result.m_collisionObject);
        // Bullet numbers the parts of a compound in the hit's triangle index.
        const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
        Collider* collider = owner ? owner->colliderAt(part) : nullptr;
        if (!collider || !onMask(*collider)) return m_closestHitFraction;
        hit = collider;
        hitPart = part;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
    }

    Collider* hit = nullptr;
    int hitPart = 0;

  private:
    bool onMask(const Collider& collider) const {
        const int layer = collider.gameObject().layer();
        return layer >= 0 && layer < Layers::kCount && ((mask_ >> layer) & 1u);
    }

    std::uint32_t mask_;
    const Rigidbody* ignore_;
};

// The cast against a convex shape finds the point well but tilts the normal by up to a
// ten-thousandth, enough to roll a parked car off a flat box; boxes and balls get their exact
// normal back from the point.
Vec3 exactNormal(const btCollisionObject& object, int part, const btVector3& point,
                 const Vec3& approximate) {
    const btCollisionShape* shape = object.getCollisionShape();
    btTransform pose = object.getWorldTransform();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (part < 0 || part >= compound->getNumChildShapes()) return approximate;
        pose = pose * compound->getChildTransform(part);
        shape = compound->getChildShape(part);
    }
    const btVector3 local = pose.invXform(point);
    btVector3 normal;
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        normal = local;
    } else if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        const btVector3 reach(local.x() / half.x(), local.y() / half.y(), local.z() / half.z());
        const int face = reach.absolute().maxAxis();
        normal.setZero();
        normal[face] = reach[face] < 0 ? -1 : 1;
    } else {
        return approximate;
    }
    return glm::normalize(toVec3(pose.getBasis() * normal));
}

}  // namespace

struct PhysicsWorld::Bullet {
    explicit Bullet(const Layers& layers)
        : dispatcher(&configuration, layers),
          world(&dispatcher, &broadphase, &solver, &configuration) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Static objects only move when the world moves them, and then it updates their bounds.
        world.setForceUpdateAllAabbs(false);
    }

    btDefaultCollisionConfiguration configuration;
    CollisionRules dispatcher;
    btDbvtBroadphase broadphase;
    PairFilter filter;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
};

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime),
      bullet_(std::make_unique<Bullet>(runtime.layers())),
      contacts_(std::make_unique<ContactTracker>(runtime.log())) {
    gCalculateCombinedFrictionCallback = &averageFriction;
    gCalculateCombinedRestitutionCallback = &largerRestitution;
    bullet_->world.setGravity(toBt(gravity_));
}

// The runtime disables every component before it lets its services go, so nothing is left in
// the world by now.
PhysicsWorld::~PhysicsWorld() = default;

btDiscreteDynamicsWorld& PhysicsWorld::dynamics() {
    return bullet_->world;
}

void PhysicsWorld::setGravity(const Vec3& gravity) {
    gravity_ = gravity;
    bullet_->world.setGravity(toBt(gravity));
    for (Rigidbody* b : bodies_) {
        if (b->body_) b->body_->activate(true);
    }
}

Terrain* PhysicsWorld::activeTerrain() const {
    return terrains_.empty() ? nullptr : terrains_.front();
}

// ---- membership ------------------------------------------------------------------------------

void PhysicsWorld::add(Rigidbody& body) {
    body.world_ = this;
    body.rebuild_ = true;
    body.teleported_ = true;
    bodies_.push_back(&body);
    markAllAttachmentsDirty();
}

void PhysicsWorld::remove(Rigidbody& body) {
    removeFromBullet(body);
    for (Collider* part : std::vector<Collider*>(body.parts_)) {
        detach(*part);
        part->attachDirty_ = true;
    }
    body.body_.reset();
    body.compound_.reset();
    body.shape_ = nullptr;
    body.velocity_ = Vec3(0.0f);
    body.angularVelocity_ = Vec3(0.0f);
    body.world_ = nullptr;
    ++body.generation_;
    std::erase(bodies_, &body);
    markAllAttachmentsDirty();
}

void PhysicsWorld::add(Collider& collider) {
    if (collider.id_ == 0) collider.id_ = nextColliderId_++;
    collider.world_ = this;
    collider.attachDirty_ = true;
    collider.shapeDirty_ = true;
    colliders_.push_back(&collider);
    invalidate();
}

void PhysicsWorld::remove(Collider& collider) {
    contacts_->forget(collider);
    detach(collider);
    collider.shape_.reset();
    collider.world_ = nullptr;
    std::erase(colliders_, &collider);
}

void PhysicsWorld::add(Joint& joint) {
    joint.world_ = this;
    joints_.push_back(&joint);
}

void PhysicsWorld::remove(Joint& joint) {
    joint.removeConstraint();
    joint.world_ = nullptr;
    std::erase(joints_, &joint);
}

void PhysicsWorld::add(WheelCollider& wheel) {
    wheel.world_ = this;
    wheels_.push_back(&wheel);
}

void PhysicsWorld::remove(WheelCollider& wheel) {
    wheel.world_ = nullptr;
    wheel.body_ = nullptr;
    wheel.grounded_ = false;
    std::erase(wheels_, &wheel);
}

void PhysicsWorld::add(Terrain& terrain) {
    terrains_.push_back(&terrain);
}

void PhysicsWorld::remove(Terrain& terrain) {
    std::erase(terrains_, &terrain);
}

void PhysicsWorld::markAllAttachmentsDirty() {
    for (Collider* c : colliders_)
        c->attachDirty_ = true;
    invalidate();
}

// ---- the step --------------------------------------------------------------------------------

void PhysicsWorld::fixedStep(float step) {
    if (step <= 0.0f) return;
    noticeReparenting();
    flush();
    syncFromTransforms();
    for (Joint* j : std::vector<Joint*>(joints_))
        j->build();
    for (Rigidbody* b : bodies_) {
        if (!b->body_) continue;
        b->velocityBeforeStep_ = toVec3(b->body_->getLinearVelocity());
        if (!b->kinematic_) b->applyDrag(step);
        b->applyQueuedForces();
    }
    for (WheelCollider* w : wheels_)
        w->probe(*this, step);
    for (WheelCollider* w : wheels_)
        w->support(step);
    for (int pass = 0; pass < kWheelSolverPasses; ++pass) {
        for (WheelCollider* w : wheels_)
            w->solveGrip(step);
    }
    for (WheelCollider* w : wheels_)
        w->finish(step);

    bullet_->world.stepSimulation(step, 0, step);
    aabbsStale_ = true;

    writeBackPoses();
    for (Joint* j : std::vector<Joint*>(joints_))
        j->checkBreak();
    contacts_->update(bullet_->dispatcher);
}

// Parents change without telling anyone; a collider whose chain of parents up to its body (or
// to the root) is no longer the same must find its body again.
void PhysicsWorld::noticeReparenting() {
    for (Collider* c : colliders_) {
        const auto& chain = c->chain_;
        const Transform* t = &c->transform();
        bool same = !chain.empty() && chain.front() == t;
        for (std::size_t i = 1; same && i < chain.size(); ++i) {
            same = t->parent() == chain[i];
            t = chain[i];
        }
        if (same && !c->body_) same = t->parent() == nullptr;
        if (!same) {
            c->attachDirty_ = true;
            // Even on the same body the part now sits elsewhere on it.
            if (c->body_) c->body_->rebuild_ = true;
        }
        if (moved(c->transform().lossyScale(), c->builtScale_)) c->shapeDirty_ = true;
        if (c->attachDirty_ || c->shapeDirty_) dirty_ = true;
    }
}

void PhysicsWorld::flush() {
    if (!dirty_) return;
    dirty_ = false;
    for (Collider* c : colliders_) {
        if (c->attachDirty_ || c->shapeDirty_) attach(*c);
    }
    for (Rigidbody* b : bodies_) {
        if (b->rebuild_) rebuildBody(*b);
    }
}

Rigidbody* PhysicsWorld::findBody(Collider& collider, std::vector<Transform*>& chain) const {
    chain.clear();
    for (Transform* t = &collider.transform(); t; t = t->parent()) {
        chain.push_back(t);
        Rigidbody* body = t->gameObject().getComponent<Rigidbody>();
        if (body && body->inWorld()) return body;
    }
    return nullptr;
}

void PhysicsWorld::attach(Collider& collider) {
    std::vector<Transform*> chain;
    Rigidbody* body = findBody(collider, chain);
    collider.chain_ = std::move(chain);
    collider.attachDirty_ = false;
    if (body == collider.body_ && !collider.shapeDirty_ &&
        collider.placement_ != Collider::Placement::None)
        return;
    detach(collider);
    if (collider.shapeDirty_) {
        const Vec3 scale = collider.transform().lossyScale();
        collider.shape_.reset();
        collider.shape_ = collider.makeShape(glm::abs(scale));
        collider.builtScale_ = scale;
        collider.shapeDirty_ = false;
    }
    collider.body_ = body;
    if (body) {
        auto at = std::upper_bound(body->parts_.begin(), body->parts_.end(), &collider,
                                   [](Collider* a, Collider* b) { return a->id_ < b->id_; });
        body->parts_.insert(at, &collider);
        body->rebuild_ = true;
    } else {
        place(collider);
    }
}

void PhysicsWorld::detach(Collider& collider) {
    Rigidbody* body = collider.body_;
    switch (collider.placement_) {
        case Collider::Placement::Compound:
            // The compound must not keep a shape that may be freed before the body is rebuilt.
            body->compound_->removeChildShapeByIndex(collider.childIndex_);
            if (body->shape_ == collider.shape_.get()) {
                body->shape_ = body->compound_.get();
                body->body_->setCollisionShape(body->shape_);
            }
            body->compoundParts_[static_cast<std::size_t>(collider.childIndex_)] =
                body->compoundParts_.back();
            body->compoundParts_.back()->childIndex_ = collider.childIndex_;
            body->compoundParts_.pop_back();
            break;
        case Collider::Placement::Standalone:
            removeStandalone(collider);
            break;
        case Collider::Placement::Refused:
        case Collider::Placement::None:
            break;
    }
    if (body) {
        std::erase(body->parts_, &collider);
        body->rebuild_ = true;
        invalidate();
    }
    collider.placement_ = Collider::Placement::None;
    collider.childIndex_ = -1;
    collider.body_ = nullptr;
}

// A collider on its own Bullet object: static scenery, a static trigger, or a trigger or exact
// mesh that rides on a body (it follows its transform like scenery that is moved every step).
void PhysicsWorld::place(Collider& collider) {
    if (!collider.shape_) return;
    using Kind = CollisionOwner::Kind;
    Rigidbody* body = collider.body_;
    Kind kind = collider.isTrigger_ ? (body ? Kind::AttachedTrigger : Kind::StaticTrigger)
                                    : (body ? Kind::AttachedSolid : Kind::StaticSolid);
    collider.owner_ = CollisionOwner{kind, &collider, body};
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider.shape_.get());
    object->setUserPointer(&collider.owner_);
    object->setFriction(collider.friction_);
    object->setRestitution(collider.bounciness_);
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (collider.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    collider.lastPosition_ = collider.transform().position();
    collider.lastRotation_ = collider.transform().rotation();
    const auto [position, rotation] = collider.shapePose();
    const btTransform pose = bullet::pose(position, rotation);
    object->setWorldTransform(pose);
    object->setInterpolationWorldTransform(pose);
    bullet_->world.addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter,
                                      btBroadphaseProxy::AllFilter);
    collider.object_ = std::move(object);
    collider.placement_ = Collider::Placement::Standalone;
}

void PhysicsWorld::removeStandalone(Collider& collider) {
    if (!collider.object_) return;
    wakeTouching(*collider.object_);
    bullet_->world.removeCollisionObject(collider.object_.get());
    collider.object_.reset();
}

// Bodies resting on something that goes away must not stay asleep in the air.
void PhysicsWorld::wakeTouching(btCollisionObject& object) {
    btCollisionDispatcher& dispatcher = bullet_->dispatcher;
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (m->getBody0() == &object) other = m->getBody1();
        if (m->getBody1() == &object) other = m->getBody0();
        if (other) const_cast<btCollisionObject*>(other)->activate();
    }
}

void PhysicsWorld::removeFromBullet(Rigidbody& body) {
    // Constraints may not outlive the body they hold in the world.
    for (Joint* j : joints_) {
        if (body.body_ &&
            (j->builtBodyA_ == body.body_.get() || j->builtBodyB_ == body.body_.get()))
            j->removeConstraint();
    }
    for (Collider* part : body.parts_) {
        if (part->placement_ == Collider::Placement::Standalone) {
            removeStandalone(*part);
            part->placement_ = Collider::Placement::None;
        }
    }
    if (body.body_ && body.body_->isInWorld()) {
        wakeTouching(*body.body_);
        bullet_->world.removeRigidBody(body.body_.get());
    }
}

void PhysicsWorld::addToBullet(Rigidbody& body) {
    bullet_->world.addRigidBody(body.body_.get(), btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter);
    for (Collider* part : body.parts_) {
        if (part->placement_ == Collider::Placement::None) place(*part);
    }
}

void PhysicsWorld::rebuildBody(Rigidbody& body) {
    const bool wasInWorld = body.body_ != nullptr;
    const Vec3 velocity = wasInWorld ? toVec3(body.body_->getLinearVelocity()) : body.velocity_;
    const Vec3 spin = wasInWorld ? toVec3(body.body_->getAngularVelocity()) : body.angularVelocity_;
    removeFromBullet(body);
    body.buildShape();
    if (!body.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, body.shape_);
        body.body_ = std::make_unique<btRigidBody>(info);
        body.owner_ = CollisionOwner{CollisionOwner::Kind::BodyCompound, nullptr, &body};
        body.body_->setUserPointer(&body.owner_);
    }
    body.body_->setCollisionShape(body.shape_);
    const Transform& t = body.transform();
    body.lastPosition_ = t.position();
    body.lastRotation_ = t.rotation();
    const btTransform pose = bullet::pose(body.lastPosition_, body.lastRotation_) *
                             bullet::pose(body.comPosition_, body.comRotation_);
    body.body_->setWorldTransform(pose);
    body.body_->setInterpolationWorldTransform(pose);
    body.pushSettingsToBody();
    if (!body.kinematic_) {
        body.body_->setLinearVelocity(toBt(velocity));
        body.body_->setAngularVelocity(toBt(spin));
    }
    body.body_->setInterpolationLinearVelocity(body.body_->getLinearVelocity());
    body.body_->setInterpolationAngularVelocity(body.body_->getAngularVelocity());
    addToBullet(body);
    body.rebuild_ = false;
    body.teleported_ = false;
    ++body.generation_;
}

// Everything moved by code since the last step: teleported bodies, kinematic bodies following
// their transforms, scenery that was moved, and parts that moved on their body.
void PhysicsWorld::syncFromTransforms() {
    for (Rigidbody* b : bodies_) {
        if (!b->body_) continue;
        const Transform& t = b->transform();
        const Vec3 position = t.position();
        const Quat rotation = t.rotation();
        if (!b->teleported_ && !moved(position, b->lastPosition_) &&
            !turned(rotation, b->lastRotation_))
            continue;
        const btTransform pose =
            bullet::pose(position, rotation) * bullet::pose(b->comPosition_, b->comRotation_);
        b->body_->setWorldTransform(pose);
        // A kinematic body that is moved sweeps there and pushes what it meets; a teleport and
        // a dynamic body just appear at the new pose.
        if (!b->kinematic_ || b->teleported_) b->body_->setInterpolationWorldTransform(pose);
        b->body_->activate(true);
        b->lastPosition_ = position;
        b->lastRotation_ = rotation;
        b->teleported_ = false;
    }
    for (Collider* c : colliders_) {
        if (c->placement_ == Collider::Placement::Standalone) {
            const Transform& t = c->transform();
            const Vec3 position = t.position();
            const Quat rotation = t.rotation();
            if (!moved(position, c->lastPosition_) && !turned(rotation, c->lastRotation_)) continue;
            c->lastPosition_ = position;
            c->lastRotation_ = rotation;
            const auto [shapePosition, shapeRotation] = c->shapePose();
            c->object_->setWorldTransform(bullet::pose(shapePosition, shapeRotation));
            if (!c->body_) {
                wakeTouching(*c->object_);
                bullet_->world.updateSingleAabb(c->object_.get());
            }
        } else if (c->placement_ == Collider::Placement::Compound && c->chain_.size() > 1) {
            c->body_->movePart(*c);
        }
    }
}

void PhysicsWorld::writeBackPoses() {
    std::vector<std::pair<int, Rigidbody*>> moving;
    bool nested = false;
    for (Rigidbody* b : bodies_) {
        if (!b->body_ || b->kinematic_ || !b->body_->isActive()) continue;
        int depth = 0;
        for (const Transform* t = b->transform().parent(); t; t = t->parent())
            ++depth;
        nested = nested || depth > 0;
        moving.emplace_back(depth, b);
    }
    // A parent goes first, so that placing it does not move a child body already placed.
    if (nested) {
        std::stable_sort(moving.begin(), moving.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    for (const auto& [depth, b] : moving) {
        const btTransform pose = b->body_->getWorldTransform() *
                                 bullet::pose(b->comPosition_, b->comRotation_).inverse();
        Transform& t = b->transform();
        t.setPositionAndRotation(toVec3(pose.getOrigin()), toQuat(pose.getRotation()));
        b->lastPosition_ = t.position();
        b->lastRotation_ = t.rotation();
    }
}

// ---- ray casts -------------------------------------------------------------------------------

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask) {
    return castRay(origin, direction, maxDistance, layerMask, nullptr, hit);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask, const Rigidbody& ignore) {
    return castRay(origin, direction, maxDistance, layerMask, &ignore, hit);
}

bool PhysicsWorld::castRay(const Vec3& origin, const Vec3& direction, float maxDistance,
                           std::uint32_t layerMask, const Rigidbody* ignore, RaycastHit& hit) {
    const float length = glm::length(direction);
    if (!(length > 1e-9f) || !(maxDistance > 0.0f)) return false;
    flush();
    if (aabbsStale_) {
        bullet_->world.updateAabbs();
        aabbsStale_ = false;
    }
    const float reach = std::min(maxDistance, kLongestRay);
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + direction / length * reach);
    RayCallback callback(from, to, layerMask, ignore);
    bullet_->world.rayTest(from, to, callback);
    if (!callback.hasHit() || !callback.hit) return false;
    hit.point = toVec3(callback.m_hitPointWorld);
    hit.normal =
        exactNormal(*callback.m_collisionObject, callback.hitPart, callback.m_hitPointWorld,
                    glm::normalize(toVec3(callback.m_hitNormalWorld)));
    hit.distance = callback.m_closestHitFraction * reach;
    hit.collider = callback.hit;
    return true;
}

}  // namespace offroad
