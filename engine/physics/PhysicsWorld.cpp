#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionRules.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/JointLink.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Runtime.h"

namespace offroad {

using bullet::toBt;
using bullet::toQuat;
using bullet::toVec3;
using physics::BodyRecord;
using physics::ColliderRecord;
using physics::WheelRecord;

namespace {

// "Unlimited" rays stop this far away: farther than any level reaches, near enough for the hit
// fraction to keep millimetres.
constexpr float kLongestRay = 10000.0f;
// The broadphase visits every box a ray crosses in its tree's order, not by distance, and the
// hit stays the nearest one found so far: an unlimited ray through a level (the camera's look
// past the vehicle) tested everything on its line. Rays longer than twice this look for the
// nearest collider over this stretch first.
constexpr float kNearStretch = 64.0f;
// A box is passed over by a ray when the ray enters it this much past the nearest hit so far:
// far more than a convex cast misses a surface by, so what is passed over could never have
// been the nearest.
constexpr float kBeyondNearestSlack = 0.05f;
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
        : ClosestRayResultCallback(from, to),
          mask_(mask),
          ignore_(ignore),
          slack_(kBeyondNearestSlack / std::max((to - from).length(), btScalar(1e-6f))) {
        // The default ray test against convex shapes is off by millimetres; wheels feel that.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (entersBeyondNearest(proxy->m_aabbMin, proxy->m_aabbMax)) return false;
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
    // The broadphase hands over every box the ray crosses in its tree's order, and each costs
    // a convex cast: one the ray enters only past the nearest hit so far cannot hold a nearer
    // hit, and is passed over.
    bool entersBeyondNearest(const btVector3& lo, const btVector3& hi) const {
        if (m_closestHitFraction >= 1) return false;
        const btVector3 d = m_rayToWorld - m_rayFromWorld;
        btScalar enter = 0;
        for (int axis = 0; axis < 3; ++axis) {
            if (d[axis] == 0) continue;  // along the slab: the broadphase has checked it
            const btScalar a = (lo[axis] - m_rayFromWorld[axis]) / d[axis];
            const btScalar b = (hi[axis] - m_rayFromWorld[axis]) / d[axis];
            enter = std::max(enter, std::min(a, b));
        }
        return enter > m_closestHitFraction + slack_;
    }

    bool onMask(const Collider& collider) const {
        const int layer = collider.gameObject().layer();
        return layer >= 0 && layer < Layers::kCount && ((mask_ >> layer) & 1u);
    }

    std::uint32_t mask_;
    const Rigidbody* ignore_;
    btScalar slack_;  // kBeyondNearestSlack as a fraction of the ray
};

// Whatever lies nearest within the stretch is the nearest along the whole ray as well; it is
// cast at again over the whole ray, alone, so the hit is the one the whole ray would report to
// the last bit.
bool castNear(btCollisionWorld& world, const btVector3& from, const btVector3& nearTo,
              const btVector3& to, std::uint32_t layerMask, const Rigidbody* ignore,
              RayCallback& whole) {
    RayCallback near(from, nearTo, layerMask, ignore);
    world.rayTest(from, nearTo, near);
    if (!near.hasHit() || !near.hit) return false;
    auto* object = const_cast<btCollisionObject*>(near.m_collisionObject);
    btTransform fromPose = btTransform::getIdentity(), toPose = btTransform::getIdentity();
    fromPose.setOrigin(from);
    toPose.setOrigin(to);
    btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                    object->getWorldTransform(), whole);
    return whole.hasHit();
}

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

// Everything in the world, in the order it joined: that order makes a run repeat exactly.
struct PhysicsWorld::Records {
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<WheelRecord>> wheels;
    std::vector<physics::JointLink*> joints;
};

namespace {
template <class Record>
void eraseRecord(std::vector<std::unique_ptr<Record>>& records, const Record& record) {
    std::erase_if(records, [&](const auto& r) { return r.get() == &record; });
}
}  // namespace

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime),
      bullet_(std::make_unique<Bullet>(runtime.layers())),
      contacts_(std::make_unique<ContactTracker>(runtime.log())),
      records_(std::make_unique<Records>()) {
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
    for (const auto& b : records_->bodies) {
        if (b->body) b->body->activate(true);
    }
}

Terrain* PhysicsWorld::activeTerrain() const {
    return terrains_.empty() ? nullptr : terrains_.front();
}

// ---- membership ------------------------------------------------------------------------------

BodyRecord& PhysicsWorld::add(Rigidbody& body, const physics::BodySettings& settings,
                              physics::QueuedPushes& pushes) {
    auto& record =
        *records_->bodies.emplace_back(std::make_unique<BodyRecord>(body, settings, pushes));
    reattachUnder(body.transform());
    dirty_ = true;
    return record;
}

void PhysicsWorld::remove(BodyRecord& body) {
    removeFromBullet(body);
    // Its colliders find the next body up, or become scenery.
    for (ColliderRecord* part : std::vector<ColliderRecord*>(body.parts)) {
        detach(*part);
        part->attachDirty = true;
    }
    eraseRecord(records_->bodies, body);
    dirty_ = true;
}

void PhysicsWorld::reattachUnder(Transform& root) {
    for (Collider* c : root.gameObject().getComponentsInChildren<Collider>()) {
        if (ColliderRecord* record = c->physicsRecord()) record->attachDirty = true;
    }
}

ColliderRecord& PhysicsWorld::add(Collider& collider) {
    auto& record = *records_->colliders.emplace_back(
        std::make_unique<ColliderRecord>(collider, nextColliderId_++));
    dirty_ = true;
    return record;
}

void PhysicsWorld::remove(ColliderRecord& collider) {
    contacts_->forget(collider.component);
    detach(collider);
    eraseRecord(records_->colliders, collider);
}

void PhysicsWorld::add(physics::JointLink& joint) {
    records_->joints.push_back(&joint);
}

void PhysicsWorld::remove(physics::JointLink& joint) {
    joint.release();
    std::erase(records_->joints, &joint);
}

WheelRecord& PhysicsWorld::add(WheelCollider& wheel) {
    return *records_->wheels.emplace_back(std::make_unique<WheelRecord>(wheel));
}

void PhysicsWorld::remove(WheelRecord& wheel) {
    eraseRecord(records_->wheels, wheel);
}

void PhysicsWorld::add(Terrain& terrain) {
    terrains_.push_back(&terrain);
}

void PhysicsWorld::remove(Terrain& terrain) {
    std::erase(terrains_, &terrain);
}

void PhysicsWorld::rebuild(BodyRecord& body, bool teleport) {
    body.rebuild = true;
    body.teleported = body.teleported || teleport;
    dirty_ = true;
}

void PhysicsWorld::reshape(ColliderRecord& collider) {
    collider.shapeDirty = true;
    dirty_ = true;
}

// ---- the step --------------------------------------------------------------------------------

void PhysicsWorld::fixedStep(float step) {
    if (step <= 0.0f) return;
    noticeChanges();
    flush();
    syncFromTransforms();
    for (physics::JointLink* j : std::vector<physics::JointLink*>(records_->joints))
        j->prepareStep();
    prepareBodies(step);
    driveWheels(step);

    bullet_->world.stepSimulation(step, 0, step);
    aabbsStale_ = true;

    writeBackPoses();
    for (physics::JointLink* j : std::vector<physics::JointLink*>(records_->joints))
        j->checkBreak();
    contacts_->update(bullet_->dispatcher);
}

// Transforms stamp every change; a collider looks further only when one of the transforms that
// place it changed since it last looked: a new parent may mean another body, a new scale
// another shape.
void PhysicsWorld::noticeChanges() {
    for (const auto& c : records_->colliders) {
        if (c->attachDirty || c->shapeDirty) {
            dirty_ = true;
            continue;
        }
        if (c->movedStamp() <= c->seenStamp) continue;
        if (!c->chainIntact()) {
            c->attachDirty = true;
            // Even on the same body the part now sits elsewhere on it.
            if (c->body) c->body->rebuild = true;
        }
        if (moved(c->component.transform().lossyScale(), c->builtScale)) c->shapeDirty = true;
        dirty_ = dirty_ || c->attachDirty || c->shapeDirty;
    }
}

void PhysicsWorld::flush() {
    if (!dirty_) return;
    dirty_ = false;
    for (const auto& c : records_->colliders) {
        if (c->attachDirty || c->shapeDirty) attach(*c);
    }
    for (const auto& b : records_->bodies) {
        if (b->rebuild) rebuildBody(*b);
    }
}

BodyRecord* PhysicsWorld::findBody(ColliderRecord& collider) const {
    collider.chain.clear();
    for (Transform* t = &collider.component.transform(); t; t = t->parent()) {
        collider.chain.push_back(t);
        const Rigidbody* body = t->gameObject().getComponent<Rigidbody>();
        if (body && body->physicsRecord()) return body->physicsRecord();
    }
    return nullptr;
}

void PhysicsWorld::attach(ColliderRecord& collider) {
    BodyRecord* body = findBody(collider);
    collider.attachDirty = false;
    if (body == collider.body && !collider.shapeDirty &&
        collider.placement != ColliderRecord::Placement::None)
        return;
    detach(collider);
    if (collider.shapeDirty) {
        const Vec3 scale = collider.component.transform().lossyScale();
        collider.shape.reset();
        collider.shape = collider.component.makeShape(glm::abs(scale));
        collider.builtScale = scale;
        collider.shapeDirty = false;
    }
    collider.body = body;
    if (body) {
        auto at = std::upper_bound(
            body->parts.begin(), body->parts.end(), &collider,
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
        body->parts.insert(at, &collider);
        body->rebuild = true;
    } else {
        place(collider);
    }
}

void PhysicsWorld::detach(ColliderRecord& collider) {
    BodyRecord* body = collider.body;
    switch (collider.placement) {
        case ColliderRecord::Placement::Compound:
            // The compound must not keep a shape that may be freed before the body is rebuilt.
            body->compound->removeChildShapeByIndex(collider.childIndex);
            if (body->shape == collider.shape.get()) {
                body->shape = body->compound.get();
                body->body->setCollisionShape(body->shape);
            }
            body->compoundParts[static_cast<std::size_t>(collider.childIndex)] =
                body->compoundParts.back();
            body->compoundParts.back()->childIndex = collider.childIndex;
            body->compoundParts.pop_back();
            break;
        case ColliderRecord::Placement::Standalone:
            removeStandalone(collider);
            break;
        case ColliderRecord::Placement::Refused:
        case ColliderRecord::Placement::None:
            break;
    }
    if (body) {
        std::erase(body->parts, &collider);
        body->rebuild = true;
        dirty_ = true;
    }
    collider.placement = ColliderRecord::Placement::None;
    collider.childIndex = -1;
    collider.body = nullptr;
}

// A collider on its own Bullet object: static scenery, a static trigger, or a trigger or exact
// mesh that rides on a body (it follows its transform like scenery that is moved every step).
void PhysicsWorld::place(ColliderRecord& collider) {
    if (!collider.shape) return;
    using Kind = CollisionOwner::Kind;
    BodyRecord* body = collider.body;
    const Collider& settings = collider.component;
    const bool trigger = settings.isTrigger();
    Kind kind = trigger ? (body ? Kind::AttachedTrigger : Kind::StaticTrigger)
                        : (body ? Kind::AttachedSolid : Kind::StaticSolid);
    collider.owner = CollisionOwner{kind, &collider.component, body ? &body->component : nullptr};
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider.shape.get());
    object->setUserPointer(&collider.owner);
    object->setFriction(settings.friction());
    object->setRestitution(settings.bounciness());
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    collider.placement = ColliderRecord::Placement::Standalone;
    collider.seenStamp = collider.movedStamp();
    collider.lastPosition = collider.component.transform().position();
    collider.lastRotation = collider.component.transform().rotation();
    const auto [position, rotation] = collider.shapePose();
    const btTransform pose = bullet::pose(position, rotation);
    object->setWorldTransform(pose);
    object->setInterpolationWorldTransform(pose);
    bullet_->world.addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter,
                                      btBroadphaseProxy::AllFilter);
    collider.object = std::move(object);
}

void PhysicsWorld::removeStandalone(ColliderRecord& collider) {
    if (!collider.object) return;
    wakeTouching(*collider.object);
    bullet_->world.removeCollisionObject(collider.object.get());
    collider.object.reset();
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

void PhysicsWorld::removeFromBullet(BodyRecord& body) {
    // Constraints may not outlive the body they hold in the world.
    if (body.body) {
        for (physics::JointLink* j : records_->joints) {
            if (j->holds(*body.body)) j->release();
        }
    }
    for (ColliderRecord* part : body.parts) {
        if (part->placement == ColliderRecord::Placement::Standalone) {
            removeStandalone(*part);
            part->placement = ColliderRecord::Placement::None;
        }
    }
    if (body.body && body.body->isInWorld()) {
        wakeTouching(*body.body);
        bullet_->world.removeRigidBody(body.body.get());
    }
}

void PhysicsWorld::addToBullet(BodyRecord& body) {
    bullet_->world.addRigidBody(body.body.get(), btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter);
    for (ColliderRecord* part : body.parts) {
        if (part->placement == ColliderRecord::Placement::None) place(*part);
    }
}

void PhysicsWorld::rebuildBody(BodyRecord& body) {
    // A body that is new keeps what it was given while it was out of the world.
    const Vec3 velocity = body.component.velocity();
    const Vec3 spin = body.component.angularVelocity();
    removeFromBullet(body);
    body.buildShape(runtime_.log());
    if (!body.body) {
        btRigidBody::btRigidBodyConstructionInfo info(body.settings.mass, nullptr, body.shape);
        body.body = std::make_unique<btRigidBody>(info);
        body.owner = CollisionOwner{CollisionOwner::Kind::BodyCompound, nullptr, &body.component};
        body.body->setUserPointer(&body.owner);
    }
    body.body->setCollisionShape(body.shape);
    const Transform& t = body.component.transform();
    body.lastPosition = t.position();
    body.lastRotation = t.rotation();
    body.seenStamp = physics::newestStamp(t);
    const btTransform pose = bullet::pose(body.lastPosition, body.lastRotation) *
                             bullet::pose(body.comPosition, body.comRotation);
    body.body->setWorldTransform(pose);
    body.body->setInterpolationWorldTransform(pose);
    body.pushSettings(gravity_);
    if (!body.kinematic()) {
        body.body->setLinearVelocity(toBt(velocity));
        body.body->setAngularVelocity(toBt(spin));
    }
    body.body->setInterpolationLinearVelocity(body.body->getLinearVelocity());
    body.body->setInterpolationAngularVelocity(body.body->getAngularVelocity());
    addToBullet(body);
    body.rebuild = false;
    body.teleported = false;
    ++body.generation;
}

// Everything moved by code since the last step: teleported bodies, kinematic bodies following
// their transforms, scenery that was moved, and parts that moved on their body. Only what a
// transform stamped as changed since the last look is looked at.
void PhysicsWorld::syncFromTransforms() {
    for (const auto& b : records_->bodies) {
        if (!b->body) continue;
        const Transform& t = b->component.transform();
        const std::uint64_t stamp = physics::newestStamp(t);
        if (!b->teleported && stamp <= b->seenStamp) continue;
        b->seenStamp = stamp;
        const Vec3 position = t.position();
        const Quat rotation = t.rotation();
        // Writing back the same pose is not a move: a parked car stays asleep.
        if (!b->teleported && !moved(position, b->lastPosition) &&
            !turned(rotation, b->lastRotation))
            continue;
        const btTransform pose =
            bullet::pose(position, rotation) * bullet::pose(b->comPosition, b->comRotation);
        b->body->setWorldTransform(pose);
        // A kinematic body that is moved sweeps there and pushes what it meets; a teleport and
        // a dynamic body just appear at the new pose.
        if (!b->kinematic() || b->teleported) b->body->setInterpolationWorldTransform(pose);
        b->body->activate(true);
        b->lastPosition = position;
        b->lastRotation = rotation;
        b->teleported = false;
    }
    for (const auto& c : records_->colliders) {
        const bool standalone = c->placement == ColliderRecord::Placement::Standalone;
        const bool part = c->placement == ColliderRecord::Placement::Compound;
        if (!standalone && !part) continue;
        const std::uint64_t stamp = c->movedStamp();
        if (stamp <= c->seenStamp) continue;
        c->seenStamp = stamp;
        if (part) {
            if (!c->body->movePart(*c)) rebuild(*c->body, false);
            continue;
        }
        const Transform& t = c->component.transform();
        const Vec3 position = t.position();
        const Quat rotation = t.rotation();
        if (!moved(position, c->lastPosition) && !turned(rotation, c->lastRotation)) continue;
        c->lastPosition = position;
        c->lastRotation = rotation;
        const auto [shapePosition, shapeRotation] = c->shapePose();
        c->object->setWorldTransform(bullet::pose(shapePosition, shapeRotation));
        if (!c->body) {
            wakeTouching(*c->object);
            bullet_->world.updateSingleAabb(c->object.get());
        }
    }
}

void PhysicsWorld::prepareBodies(float step) {
    for (const auto& b : records_->bodies) {
        if (!b->body) continue;
        b->velocityBeforeStep = toVec3(b->body->getLinearVelocity());
        if (!b->kinematic()) b->applyDrag(step);
        b->applyQueuedPushes();
    }
}

void PhysicsWorld::driveWheels(float step) {
    auto& wheels = records_->wheels;
    for (const auto& w : wheels)
        w->probe(*this, step);
    for (const auto& w : wheels)
        w->support(step);
    for (int pass = 0; pass < kWheelSolverPasses; ++pass) {
        for (const auto& w : wheels)
            w->solveGrip(step);
    }
    for (const auto& w : wheels)
        w->finish(step);
}

void PhysicsWorld::writeBackPoses() {
    std::vector<std::pair<int, BodyRecord*>> moving;
    bool nested = false;
    for (const auto& b : records_->bodies) {
        if (!b->body || b->kinematic() || !b->body->isActive()) continue;
        int depth = 0;
        for (const Transform* t = b->component.transform().parent(); t; t = t->parent())
            ++depth;
        nested = nested || depth > 0;
        moving.emplace_back(depth, b.get());
    }
    // A parent goes first, so that placing it does not move a child body already placed.
    if (nested) {
        std::stable_sort(moving.begin(), moving.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    for (const auto& [depth, b] : moving) {
        const btTransform pose =
            b->body->getWorldTransform() * bullet::pose(b->comPosition, b->comRotation).inverse();
        Transform& t = b->component.transform();
        t.setPositionAndRotation(toVec3(pose.getOrigin()), toQuat(pose.getRotation()));
        b->lastPosition = t.position();
        b->lastRotation = t.rotation();
        b->seenStamp = physics::newestStamp(t);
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
    const bool nearHit =
        reach > 2 * kNearStretch &&
        castNear(bullet_->world, from, toBt(origin + direction / length * kNearStretch), to,
                 layerMask, ignore, callback);
    if (!nearHit) bullet_->world.rayTest(from, to, callback);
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
