/*
 * Builds a body's collision shape and mass values from its collider parts, pushes its settings
 * into Bullet and turns queued pushes into forces and velocities. buildShape works in object space
 * first, then moves the parts into a frame centred on the centre of mass; movePart and applyMass
 * rely on the frame and inertia it stores, so it has to run before them. The stamp and chain
 * checks tell whether the transforms between a collider and its body have changed or been
 * re-parented.
 */
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace offroad {

using bullet::toBt;
using bullet::toVec3;

namespace {
bool nonZero(const Vec3& v) {
    return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f;
}

btTransform objectFrame(const Transform& t) {
    return bullet::pose(t.position(), t.rotation());
}
}  // namespace

Vec3 physics::BodySettings::withoutFrozenPosition(Vec3 linear) const {
    using namespace RigidbodyConstraints;
    if (constraints & FreezePositionX) linear.x = 0.0f;
    if (constraints & FreezePositionY) linear.y = 0.0f;
    if (constraints & FreezePositionZ) linear.z = 0.0f;
    return linear;
}

Vec3 physics::BodySettings::withoutFrozenRotation(Vec3 angular) const {
    using namespace RigidbodyConstraints;
    if (constraints & FreezeRotationX) angular.x = 0.0f;
    if (constraints & FreezeRotationY) angular.y = 0.0f;
    if (constraints & FreezeRotationZ) angular.z = 0.0f;
    return angular;
}

bool physics::QueuedPushes::any() const {
    return nonZero(force) || nonZero(torque) || nonZero(acceleration) ||
           nonZero(angularAcceleration) || nonZero(impulse) || nonZero(angularImpulse) ||
           nonZero(velocityChange) || nonZero(angularVelocityChange);
}

// Maps a child index of the compound back to its collider. compoundParts is filled in the same
// order as the children, so one index serves both; an index out of range gives null.
Collider* CollisionOwner::colliderAt(int part) const {
    if (collider) return collider;
    const physics::BodyRecord& record = *body->physicsRecord();
    // A body colliding as its sole part numbers nothing.
    if (record.shape != record.compound.get()) return &record.compoundParts.front()->component;
    if (part < 0 || part >= static_cast<int>(record.compoundParts.size())) return nullptr;
    return &record.compoundParts[static_cast<std::size_t>(part)]->component;
}

namespace physics {

// Walks up from a transform, leaving out `stop` itself, and returns the largest stamp met, because
// a change to a parent also moves what hangs below it. A null `stop` walks to the root.
std::uint64_t newestStamp(const Transform& from, const Transform* stop) {
    std::uint64_t newest = 0;
    for (const Transform* t = &from; t && t != stop; t = t->parent())
        newest = std::max(newest, t->changeStamp());
    return newest;
}

// ---- colliders -------------------------------------------------------------------------------

std::pair<Vec3, Quat> ColliderRecord::shapePose() const {
    const Transform& t = component.transform();
    const Quat rotation = t.rotation();
    // The shape origin is asked for with the absolute scale, so a mirrored object gets the same
    // offset as an unmirrored one.
    return {t.position() + rotation * component.shapeOrigin(glm::abs(t.lossyScale())), rotation};
}

bool ColliderRecord::chainIntact() const {
    const Transform* t = &component.transform();
    bool same = !chain.empty() && chain.front() == t;
    for (std::size_t i = 1; same && i < chain.size(); ++i) {
        same = t->parent() == chain[i];
        t = chain[i];
    }
    // Without a body the recorded chain must still end at a root, so gaining a new parent there
    // breaks it as well.
    return same && (body || t->parent() == nullptr);
}

// A part on a body shifts relative to it only through transforms below the body's own, so the walk
// stops there and the body's motion is not counted. A standalone collider depends on its whole
// ancestry.
std::uint64_t ColliderRecord::movedStamp() const {
    const Transform* stop =
        placement == Placement::Standalone || !body ? nullptr : &body->component.transform();
    return newestStamp(component.transform(), stop);
}

// ---- bodies ----------------------------------------------------------------------------------

Vec3 BodyRecord::worldCenterOfMass() const {
    return toVec3(body->getCenterOfMassPosition());
}

Vec3 BodyRecord::pointVelocity(const Vec3& worldPoint) const {
    // Bullet expects the offset from the centre of mass in world axes here, despite the "local" in
    // the name.
    return toVec3(body->getVelocityInLocalPoint(toBt(worldPoint - worldCenterOfMass())));
}

// Rebuilds the compound from nothing. Only the shape and mass values are stored here; applyMass
// must follow for the new inertia to reach the Bullet body.
void BodyRecord::buildShape(Log& log) {
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    compoundParts.clear();
    std::vector<btScalar> volumes;
    const btTransform worldToObject = objectFrame(component.transform()).inverse();
    for (ColliderRecord* part : parts) {
        part->placement = ColliderRecord::Placement::None;
        part->childIndex = -1;
        if (!part->shape || part->component.isTrigger()) continue;
        if (part->component.isConcave()) {
            if (settings.kinematic) continue;
            part->placement = ColliderRecord::Placement::Refused;
            // The flag stops each rebuild from repeating the error; it is reset once the part is
            // accepted.
            if (!part->refusedLogged) {
                part->refusedLogged = true;
                const Collider& c = part->component;
                log.error(c.gameObject().path() + " (" + c.type().name +
                          "): an exact shape cannot move with a dynamic body; it is left out "
                          "until it is convex or the body kinematic");
            }
            continue;
        }
        part->refusedLogged = false;
        const auto [position, rotation] = part->shapePose();
        const btTransform onBody = worldToObject * bullet::pose(position, rotation);
        // Remembered in object space, before the shift to the centre of mass, because movePart
        // compares in that space.
        part->lastPosition = toVec3(onBody.getOrigin());
        part->lastRotation = bullet::toQuat(onBody.getRotation());
        part->placement = ColliderRecord::Placement::Compound;
        // Read before the child is added, so the count equals the index the child is about to get.
        part->childIndex = compound->getNumChildShapes();
        compound->addChildShape(onBody, part->shape.get());
        compoundParts.push_back(part);
        btVector3 low, high;
        part->shape->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 extent = high - low;
        // The bounding box stands in for the real volume. The floor gives a flat part some weight
        // and keeps the total above zero.
        volumes.push_back(std::max(extent.x() * extent.y() * extent.z(), btScalar(1e-6)));
    }

    // These defaults stay in force when no part is solid: the centre sits at the object's origin
    // and the inertia is not zero.
    btTransform principal = btTransform::getIdentity();
    btVector3 inertia(0.1f, 0.1f, 0.1f);
    if (!compoundParts.empty()) {
        // Uniform density: each part weighs its share of the volume, the whole weighs 1.
        btScalar total = 0;
        for (btScalar v : volumes)
            total += v;
        // Volumes of 6 and 2 become weights of 0.75 and 0.25.
        for (btScalar& v : volumes)
            v /= total;
        // Bullet keeps a body's local inertia as a diagonal, so the frame is turned to the
        // principal axes as well as moved to the centre of mass.
        compound->calculatePrincipalAxisTransform(volumes.data(), principal, inertia);
    }
    // A centre set by hand replaces only the origin; the axes and inertia stay as computed above.
    if (!settings.automaticCenterOfMass) principal.setOrigin(toBt(settings.centerOfMass));
    shape = compound.get();
    // A centre set by hand rules this shortcut out, since the part's own origin would no longer be
    // the centre of mass.
    if (compoundParts.size() == 1 && settings.automaticCenterOfMass) {
        // One part: the body's frame is the part's own, and Bullet may collide the part as it is.
        principal = compound->getChildTransform(0);
        compoundParts.front()->shape->calculateLocalInertia(1, inertia);
        shape = compoundParts.front()->shape.get();
    }
    // Bullet takes the body's origin as its centre of mass, so the children are re-expressed
    // around it. With unturned axes, a child at x = 3 and a centre at x = 1 give x = 2. The bounds
    // are recomputed once after the loop instead of per child.
    const btTransform toCom = principal.inverse();
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        compound->updateChildTransform(i, toCom * compound->getChildTransform(i), false);
    compound->recalculateLocalAabb();
    comPosition = toVec3(principal.getOrigin());
    comRotation = bullet::toQuat(principal.getRotation());
    // The parts weighed 1 together, so this is inertia per unit of mass, which applyMass scales.
    inertiaPerMass = toVec3(inertia);
}

// Moves one compound part without a rebuild, keeping the centre of mass and inertia of the last
// build. False means the move was not applied and the shape has to be built again; true also
// covers a part that has not moved.
bool BodyRecord::movePart(ColliderRecord& part) {
    // A sole part is the body's frame: moving it moves the centre of mass.
    if (shape != compound.get()) return false;
    const btTransform worldToObject = objectFrame(component.transform()).inverse();
    const auto [position, rotation] = part.shapePose();
    const btTransform onBody = worldToObject * bullet::pose(position, rotation);
    const Vec3 p = toVec3(onBody.getOrigin());
    const Quat r = bullet::toQuat(onBody.getRotation());
    // The pose is derived through world space, so the tolerance absorbs rounding noise. The
    // absolute value is needed because q and -q are the same rotation.
    if (glm::length(p - part.lastPosition) < 1e-6f &&
        std::abs(glm::dot(r, part.lastRotation)) > 1.0f - 1e-7f)
        return true;
    part.lastPosition = p;
    part.lastRotation = r;
    compound->updateChildTransform(part.childIndex,
                                   bullet::pose(comPosition, comRotation).inverse() * onBody, true);
    // A sleeping body would not react to its changed shape.
    body->activate(true);
    return true;
}

void BodyRecord::pushSettings(const Vec3& gravity) {
    applyMass(gravity);  // and the gravity, which a mass change resets
    applyFreezing();
    applyCollisionDetection();
    body->setDamping(0, 0);  // drag is applied the engine's way, see applyDrag
    // Bullet keeps one friction and one restitution per body, so the first solid part decides for
    // all of them.
    const Collider* surface = compoundParts.empty() ? nullptr : &compoundParts.front()->component;
    body->setFriction(surface ? surface->friction() : Collider::kDefaultFriction);
    body->setRestitution(surface ? surface->bounciness() : 0.0f);
}

void BodyRecord::applyMass(const Vec3& gravity) {
    // The flags are read before setMassProps and written back after it, because a mass of 0 makes
    // Bullet set the static flag.
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (settings.kinematic) {
        body->setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        body->setMassProps(settings.mass, toBt(inertiaPerMass * settings.mass));
    }
    // A massless body counts as static to Bullet; a kinematic one must not.
    body->setCollisionFlags(flags);
    body->updateInertiaTensor();
    // The forced variant is needed because Bullet's plain setter will not leave
    // DISABLE_DEACTIVATION, which would keep a formerly kinematic body awake for good.
    body->forceActivationState(settings.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body->activate(true);
    // Bullet stores gravity as a force, acceleration times mass, so it must be set again after the
    // mass.
    applyGravity(gravity);
}

void BodyRecord::applyGravity(const Vec3& gravity) {
    if (settings.useGravity) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(toBt(gravity));
    } else {
        // The flag keeps the world from giving the body its own gravity later.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    body->activate(true);
}

// A factor of 0 cancels forces along that axis: FreezePositionY alone gives (1, 0, 1). Velocity
// set directly is not filtered by it.
void BodyRecord::applyFreezing() {
    using namespace RigidbodyConstraints;
    auto free = [this](int bit) {
        return (settings.constraints & bit) ? btScalar(0) : btScalar(1);
    };
    body->setLinearFactor(
        btVector3(free(FreezePositionX), free(FreezePositionY), free(FreezePositionZ)));
    body->setAngularFactor(
        btVector3(free(FreezeRotationX), free(FreezeRotationY), free(FreezeRotationZ)));
}

void BodyRecord::applyCollisionDetection() {
    if (settings.collisionDetection == CollisionDetectionMode::Continuous && shape) {
        // Once the body moves more than half its thinnest extent in a step, Bullet sweeps a
        // ball a little smaller than that extent along the step and stops the body at the
        // first thing the ball meets: a bullet cannot pass through a vehicle between steps.
        btVector3 low, high;
        shape->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 extent = high - low;
        // A 2 x 1 x 0.4 box gives a threshold of 0.2 and a ball radius of 0.16. The floor keeps
        // the sweep enabled for flat shapes.
        const btScalar thinnest = std::max(extent[extent.minAxis()], btScalar(0.01));
        body->setCcdMotionThreshold(thinnest * 0.5f);
        body->setCcdSweptSphereRadius(thinnest * 0.4f);
    } else {
        body->setCcdMotionThreshold(0);
        body->setCcdSweptSphereRadius(0);
    }
}

void BodyRecord::applyDrag(float step) {
    // A drag of 0.5 over a 0.02 step keeps 0.99 of the speed. The max stops a large drag from
    // reversing the motion.
    const btScalar linear = std::max(0.0f, 1.0f - settings.drag * step);
    const btScalar angular = std::max(0.0f, 1.0f - settings.angularDrag * step);
    body->setLinearVelocity(body->getLinearVelocity() * linear);
    body->setAngularVelocity(body->getAngularVelocity() * angular);
}

void BodyRecord::applyQueuedPushes() {
    // A kinematic body is moved only by its transform: what was pushed at it is dropped.
    if (pushes.any() && !settings.kinematic) {
        const QueuedPushes& p = pushes;
        const float mass = settings.mass;
        body->activate(true);
        // Forces and accelerations are left for Bullet to integrate over the step, while impulses
        // and velocity changes alter the velocity right away: an impulse of 10 on mass 2 adds 5.
        body->applyCentralForce(toBt(p.force + p.acceleration * mass));
        const btMatrix3x3 inverseInertia = body->getInvInertiaTensorWorld();
        // Bullet holds only the inverse inertia, so it is inverted back to turn an angular
        // acceleration into a torque.
        body->applyTorque(toBt(p.torque) + inverseInertia.inverse() * toBt(p.angularAcceleration));
        const Vec3 linear = toVec3(body->getLinearVelocity()) + p.impulse / mass + p.velocityChange;
        const Vec3 angular = toVec3(body->getAngularVelocity()) +
                             toVec3(inverseInertia * toBt(p.angularImpulse)) +
                             p.angularVelocityChange;
        // Setting a velocity bypasses the freeze factors, so frozen axes are zeroed here, along
        // with any speed they already had.
        body->setLinearVelocity(toBt(settings.withoutFrozenPosition(linear)));
        body->setAngularVelocity(toBt(settings.withoutFrozenRotation(angular)));
    }
    // Cleared for kinematic bodies too, so old pushes do not fire when the body becomes dynamic.
    pushes.clear();
}

}  // namespace physics
}  // namespace offroad
