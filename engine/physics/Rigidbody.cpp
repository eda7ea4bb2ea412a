/*
 * Puts a scene object's rigid body in front of its Bullet counterpart. While enabled, the
 * component holds a record handed out by the physics world, and that record may or may not have a
 * Bullet body at a given moment. Setters therefore store the value first and then update the
 * Bullet body if there is one; getters prefer the live body and fall back on stored values.
 * Changes that need a new body go through the world's rebuild, and forces only add to sums kept
 * here until a physics step takes them.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

using bullet::toBt;
using bullet::toVec3;

OFFROAD_REGISTER(Rigidbody, Component) {
    t.property("mass", &Rigidbody::mass, &Rigidbody::setMass);
    t.property("drag", &Rigidbody::drag, &Rigidbody::setDrag);
    t.property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag);
    t.property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity);
    t.property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setKinematic);
    t.property("constraints", &Rigidbody::constraints, &Rigidbody::setConstraints);
    t.property("collisionDetectionMode", &Rigidbody::collisionDetectionMode,
               &Rigidbody::setCollisionDetectionMode);
    // Set after the centre, so that a copy keeps an automatic centre automatic.
    t.property("centerOfMass", &Rigidbody::centerOfMass, &Rigidbody::setCenterOfMass);
    t.property("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass,
               &Rigidbody::setAutomaticCenterOfMass);
}

namespace {
// Bullet treats a mass of zero as a static body, so setMass never goes as low as that: setMass(0)
// stores 0.0001.
constexpr float kMinimumMass = 1e-4f;
}  // namespace

Rigidbody::Rigidbody() = default;

// Leaves the world if the component is destroyed while still enabled; after an earlier onDisable,
// world_ is null and the call does nothing.
Rigidbody::~Rigidbody() {
    onDisable();
}

void Rigidbody::onEnable() {
    world_ = &runtime().service<PhysicsWorld>();
    record_ = &world_->add(*this, settings_, pushes_);
}

void Rigidbody::onDisable() {
    // world_ and record_ are set and cleared together, so this one test covers both and makes a
    // second call harmless.
    if (!world_) return;
    world_->remove(*record_);
    world_ = nullptr;
    record_ = nullptr;
    // The fallback velocities start again from zero, so a body that is enabled later does not pick
    // up a speed stored before an earlier stay in the world.
    velocity_ = Vec3(0.0f);
    angularVelocity_ = Vec3(0.0f);
}

// Null both outside the world and while the record has no Bullet body yet. A non-null result also
// means that record_ and world_ can be used, which the setters rely on.
btRigidBody* Rigidbody::bulletBody() const {
    return record_ ? record_->body.get() : nullptr;
}

// ---- settings --------------------------------------------------------------------------------

void Rigidbody::setMass(float mass) {
    settings_.mass = std::max(mass, kMinimumMass);
    if (bulletBody()) record_->applyMass(world_->gravity());
}

void Rigidbody::setDrag(float drag) {
    settings_.drag = std::max(drag, 0.0f);
}

void Rigidbody::setAngularDrag(float drag) {
    settings_.angularDrag = std::max(drag, 0.0f);
}

void Rigidbody::setUseGravity(bool use) {
    settings_.useGravity = use;
    if (bulletBody()) record_->applyGravity(world_->gravity());
}

void Rigidbody::setKinematic(bool kinematic) {
    // Setting the same value again must not stop a moving body or cause a rebuild.
    if (settings_.kinematic == kinematic) return;
    settings_.kinematic = kinematic;
    // Either way the body stays where it is and starts at rest.
    velocity_ = Vec3(0.0f);
    angularVelocity_ = Vec3(0.0f);
    if (btRigidBody* body = bulletBody()) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    }
    // Tests the record and not the Bullet body, so the switch is also passed on when the body has
    // not been built yet.
    if (record_) world_->rebuild(*record_, true);
}

void Rigidbody::setConstraints(int mask) {
    // Drops bits that name no axis: a mask of 3 is stored as 2, FreezePositionX alone.
    settings_.constraints = mask & RigidbodyConstraints::FreezeAll;
    if (btRigidBody* body = bulletBody()) {
        record_->applyFreezing();
        // Speed the body already has along a newly frozen axis is taken out now, so it does not
        // carry on from before the freeze.
        body->setLinearVelocity(
            toBt(settings_.withoutFrozenPosition(toVec3(body->getLinearVelocity()))));
        body->setAngularVelocity(
            toBt(settings_.withoutFrozenRotation(toVec3(body->getAngularVelocity()))));
    }
}

void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode mode) {
    settings_.collisionDetection = mode;
    if (bulletBody()) record_->applyCollisionDetection();
}

// ---- velocity and pose -----------------------------------------------------------------------

Vec3 Rigidbody::velocity() const {
    const btRigidBody* body = bulletBody();
    return body ? toVec3(body->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(Vec3 velocity) {
    // Frozen axes are filtered before the branch, so a stored velocity obeys them as a live one
    // does. With a Bullet body present, a kinematic body ignores the call.
    velocity = settings_.withoutFrozenPosition(velocity);
    btRigidBody* body = bulletBody();
    if (!body) {
        velocity_ = velocity;
    } else if (!settings_.kinematic) {
        body->setLinearVelocity(toBt(velocity));
        // Setting a velocity does not wake a sleeping Bullet body, so without this the body would
        // stay where it is.
        body->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    const btRigidBody* body = bulletBody();
    return body ? toVec3(body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 velocity) {
    velocity = settings_.withoutFrozenRotation(velocity);
    btRigidBody* body = bulletBody();
    if (!body) {
        angularVelocity_ = velocity;
    } else if (!settings_.kinematic) {
        body->setAngularVelocity(toBt(velocity));
        body->activate(true);
    }
}

Vec3 Rigidbody::pointVelocity(const Vec3& worldPoint) const {
    if (bulletBody()) return record_->pointVelocity(worldPoint);
    // The turning adds angular velocity × arm: one radian per second about +Y, at a point 2 along
    // +X from the centre of mass, adds (0, 0, -2).
    return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

Vec3 Rigidbody::position() const {
    return transform().position();
}

void Rigidbody::setPosition(const Vec3& position) {
    transform().setPosition(position);
    // The transform moves first; the flag then marks the new pose as a jump for the world to take
    // in.
    if (record_) record_->teleported = true;
}

Quat Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::setRotation(const Quat& rotation) {
    transform().setRotation(rotation);
    if (record_) record_->teleported = true;
}

Vec3 Rigidbody::centerOfMass() const {
    // The record's centre is used once there is a body. Before that, an automatic centre has not
    // been worked out from the colliders, and the object's origin stands in for it.
    if (bulletBody()) return record_->comPosition;
    return settings_.automaticCenterOfMass ? Vec3(0.0f) : settings_.centerOfMass;
}

void Rigidbody::setCenterOfMass(Vec3 local) {
    settings_.centerOfMass = local;
    // Reuses the other setter, which turns the automatic centre off and asks for the rebuild, here
    // without a teleport.
    setAutomaticCenterOfMass(false);
}

void Rigidbody::setAutomaticCenterOfMass(bool automatic) {
    settings_.automaticCenterOfMass = automatic;
    if (record_) world_->rebuild(*record_, false);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (bulletBody()) return record_->worldCenterOfMass();
    return transform().transformPoint(centerOfMass());
}

bool Rigidbody::isSleeping() const {
    const btRigidBody* body = bulletBody();
    // A kinematic body or one without a Bullet body never counts as sleeping.
    return body && !settings_.kinematic && !body->isActive();
}

void Rigidbody::wakeUp() {
    if (btRigidBody* body = bulletBody()) body->activate(true);
}

// ---- forces ----------------------------------------------------------------------------------

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    // Each mode has its own sum, since mass and step length enter differently. No Bullet body is
    // needed, so pushes can be queued before one exists.
    switch (mode) {
        case ForceMode::Force:
            pushes_.force += force;
            break;
        case ForceMode::Acceleration:
            pushes_.acceleration += force;
            break;
        case ForceMode::Impulse:
            pushes_.impulse += force;
            break;
        case ForceMode::VelocityChange:
            pushes_.velocityChange += force;
            break;
    }
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            pushes_.torque += torque;
            break;
        case ForceMode::Acceleration:
            pushes_.angularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            pushes_.angularImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            pushes_.angularVelocityChange += torque;
            break;
    }
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    addForce(force, mode);
    // The turning part is arm × force: a force of (0, 0, 10) applied 2 along +X from the centre of
    // mass queues a torque of (0, -20, 0).
    addTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

void Rigidbody::addExplosionForce(float force, const Vec3& centre, float radius,
                                  float upwardsModifier, ForceMode mode) {
    const Vec3 body = worldCenterOfMass();
    const float distance = glm::length(body - centre);
    // Written as a negation so that a NaN radius is turned away along with zero and negative ones,
    // before the division by radius below.
    if (!(radius > 0.0f) || distance >= radius) return;
    // The push comes from below the centre when the modifier lifts; a body right at the centre
    // is thrown straight up.
    Vec3 direction = body - (centre - math::kUp * upwardsModifier);
    direction = glm::length(direction) > 1e-6f ? glm::normalize(direction) : math::kUp;
    // The falloff uses the distance to the real centre, not the lowered one: force 100 with radius
    // 10 at distance 4 pushes with 60.
    addForce(direction * (force * (1.0f - distance / radius)), mode);
}

}  // namespace offroad
