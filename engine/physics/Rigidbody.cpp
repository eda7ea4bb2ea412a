#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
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
constexpr float kMinimumMass = 1e-4f;

bool nonZero(const Vec3& v) {
    return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f;
}

btTransform comFrame(const Vec3& position, const Quat& rotation) {
    return bullet::pose(position, rotation);
}
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (world_) world_->remove(*this);
}

void Rigidbody::onEnable() {
    runtime().service<PhysicsWorld>().add(*this);
}

void Rigidbody::onDisable() {
    if (world_) world_->remove(*this);
}

// ---- settings --------------------------------------------------------------------------------

void Rigidbody::setMass(float mass) {
    mass_ = std::max(mass, kMinimumMass);
    if (body_) applyMass();
}

void Rigidbody::setDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    if (body_) applyGravity();
}

void Rigidbody::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    // Either way the body stays where it is and starts at rest.
    velocity_ = Vec3(0.0f);
    angularVelocity_ = Vec3(0.0f);
    if (body_) {
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (world_) {
        rebuild_ = true;
        teleported_ = true;
        world_->invalidate();
    }
}

void Rigidbody::setConstraints(int mask) {
    constraints_ = mask & RigidbodyConstraints::FreezeAll;
    if (body_) {
        applyFreezing();
        body_->setLinearVelocity(toBt(withoutFrozenPosition(toVec3(body_->getLinearVelocity()))));
        body_->setAngularVelocity(toBt(withoutFrozenRotation(toVec3(body_->getAngularVelocity()))));
    }
}

void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode mode) {
    collisionDetection_ = mode;
    if (body_) applyCollisionDetection();
}

// ---- velocity and pose -----------------------------------------------------------------------

Vec3 Rigidbody::velocity() const {
    return body_ ? toVec3(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(Vec3 velocity) {
    velocity = withoutFrozenPosition(velocity);
    if (!body_) {
        velocity_ = velocity;
    } else if (!kinematic_) {
        body_->setLinearVelocity(toBt(velocity));
        body_->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ ? toVec3(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 velocity) {
    velocity = withoutFrozenRotation(velocity);
    if (!body_) {
        angularVelocity_ = velocity;
    } else if (!kinematic_) {
        body_->setAngularVelocity(toBt(velocity));
        body_->activate(true);
    }
}

Vec3 Rigidbody::pointVelocity(const Vec3& worldPoint) const {
    if (!body_) return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
    return toVec3(body_->getVelocityInLocalPoint(toBt(worldPoint - worldCenterOfMass())));
}

Vec3 Rigidbody::position() const {
    return transform().position();
}

void Rigidbody::setPosition(const Vec3& position) {
    transform().setPosition(position);
    teleported_ = true;
}

Quat Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::setRotation(const Quat& rotation) {
    transform().setRotation(rotation);
    teleported_ = true;
}

Vec3 Rigidbody::centerOfMass() const {
    return body_ ? comPosition_ : (automaticCenterOfMass_ ? Vec3(0.0f) : centerOfMass_);
}

void Rigidbody::setCenterOfMass(Vec3 local) {
    centerOfMass_ = local;
    setAutomaticCenterOfMass(false);
}

void Rigidbody::setAutomaticCenterOfMass(bool automatic) {
    automaticCenterOfMass_ = automatic;
    if (world_) {
        rebuild_ = true;
        world_->invalidate();
    }
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (body_) return toVec3(body_->getCenterOfMassPosition());
    return transform().transformPoint(centerOfMass());
}

bool Rigidbody::isSleeping() const {
    return body_ && !kinematic_ && !body_->isActive();
}

void Rigidbody::wakeUp() {
    if (body_) body_->activate(true);
}

// ---- forces ----------------------------------------------------------------------------------

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Acceleration:
            acceleration_ += force;
            break;
        case ForceMode::Impulse:
            impulse_ += force;
            break;
        case ForceMode::VelocityChange:
            velocityChange_ += force;
            break;
    }
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            torque_ += torque;
            break;
        case ForceMode::Acceleration:
            angularAcceleration_ += torque;
            break;
        case ForceMode::Impulse:
            angularImpulse_ += torque;
            break;
        case ForceMode::VelocityChange:
            angularVelocityChange_ += torque;
            break;
    }
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    addForce(force, mode);
    addTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

void Rigidbody::addExplosionForce(float force, const Vec3& centre, float radius,
                                  float upwardsModifier, ForceMode mode) {
    const Vec3 body = worldCenterOfMass();
    const float distance = glm::length(body - centre);
    if (!(radius > 0.0f) || distance >= radius) return;
    // The push comes from below the centre when the modifier lifts; a body right at the centre
    // is thrown straight up.
    Vec3 direction = body - (centre - math::kUp * upwardsModifier);
    direction = glm::length(direction) > 1e-6f ? glm::normalize(direction) : math::kUp;
    addForce(direction * (force * (1.0f - distance / radius)), mode);
}

void Rigidbody::applyDrag(float step) {
    const btScalar linear = std::max(0.0f, 1.0f - drag_ * step);
    const btScalar angular = std::max(0.0f, 1.0f - angularDrag_ * step);
    body_->setLinearVelocity(body_->getLinearVelocity() * linear);
    body_->setAngularVelocity(body_->getAngularVelocity() * angular);
}

void Rigidbody::applyQueuedForces() {
    const bool pushed = nonZero(force_) || nonZero(torque_) || nonZero(acceleration_) ||
                        nonZero(angularAcceleration_) || nonZero(impulse_) ||
                        nonZero(angularImpulse_) || nonZero(velocityChange_) ||
                        nonZero(angularVelocityChange_);
    // A kinematic body is moved only by its transform: what was pushed at it is dropped.
    if (pushed && !kinematic_) {
        body_->activate(true);
        body_->applyCentralForce(toBt(force_ + acceleration_ * mass_));
        const btMatrix3x3 inverseInertia = body_->getInvInertiaTensorWorld();
        body_->applyTorque(toBt(torque_) + inverseInertia.inverse() * toBt(angularAcceleration_));
        const Vec3 linear = velocity() + impulse_ / mass_ + velocityChange_;
        const Vec3 angular = angularVelocity() + toVec3(inverseInertia * toBt(angularImpulse_)) +
                             angularVelocityChange_;
        body_->setLinearVelocity(toBt(withoutFrozenPosition(linear)));
        body_->setAngularVelocity(toBt(withoutFrozenRotation(angular)));
    }
    force_ = torque_ = acceleration_ = angularAcceleration_ = Vec3(0.0f);
    impulse_ = angularImpulse_ = velocityChange_ = angularVelocityChange_ = Vec3(0.0f);
}

Vec3 Rigidbody::withoutFrozenPosition(Vec3 linear) const {
    using namespace RigidbodyConstraints;
    if (constraints_ & FreezePositionX) linear.x = 0.0f;
    if (constraints_ & FreezePositionY) linear.y = 0.0f;
    if (constraints_ & FreezePositionZ) linear.z = 0.0f;
    return linear;
}

Vec3 Rigidbody::withoutFrozenRotation(Vec3 angular) const {
    using namespace RigidbodyConstraints;
    if (constraints_ & FreezeRotationX) angular.x = 0.0f;
    if (constraints_ & FreezeRotationY) angular.y = 0.0f;
    if (constraints_ & FreezeRotationZ) angular.z = 0.0f;
    return angular;
}

// ---- the Bullet body -------------------------------------------------------------------------

Collider* CollisionOwner::colliderAt(int part) const {
    if (collider) return collider;
    // A body colliding as its sole part numbers nothing.
    if (body->shape_ != body->compound_.get()) return body->compoundParts_.front();
    if (part < 0 || part >= static_cast<int>(body->compoundParts_.size())) return nullptr;
    return body->compoundParts_[static_cast<std::size_t>(part)];
}

void Rigidbody::buildShape() {
    compound_ = std::make_unique<btCompoundShape>(true, static_cast<int>(parts_.size()));
    compoundParts_.clear();
    std::vector<btScalar> volumes;
    const btTransform objectToWorld =
        bullet::pose(transform().position(), transform().rotation()).inverse();
    for (Collider* part : parts_) {
        part->placement_ = Collider::Placement::None;
        part->childIndex_ = -1;
        if (!part->shape_ || part->isTrigger_) continue;
        if (part->isConcave()) {
            if (kinematic_) continue;
            part->placement_ = Collider::Placement::Refused;
            if (!part->refusedLogged_) {
                part->refusedLogged_ = true;
                runtime().log().error(part->gameObject().path() + " (" + part->type().name +
                                      "): an exact shape cannot move with a dynamic body; it "
                                      "is left out until it is convex or the body kinematic");
            }
            continue;
        }
        part->refusedLogged_ = false;
        const auto [position, rotation] = part->shapePose();
        const btTransform onBody = objectToWorld * bullet::pose(position, rotation);
        part->lastPosition_ = toVec3(onBody.getOrigin());
        part->lastRotation_ = bullet::toQuat(onBody.getRotation());
        part->placement_ = Collider::Placement::Compound;
        part->childIndex_ = compound_->getNumChildShapes();
        compound_->addChildShape(onBody, part->shape_.get());
        compoundParts_.push_back(part);
        btVector3 low, high;
        part->shape_->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 extent = high - low;
        volumes.push_back(std::max(extent.x() * extent.y() * extent.z(), btScalar(1e-6)));
    }

    btTransform principal = btTransform::getIdentity();
    btVector3 inertia(0.1f, 0.1f, 0.1f);
    if (!compoundParts_.empty()) {
        // Uniform density: each part weighs its share of the volume, the whole weighs 1.
        btScalar total = 0;
        for (btScalar v : volumes)
            total += v;
        for (btScalar& v : volumes)
            v /= total;
        compound_->calculatePrincipalAxisTransform(volumes.data(), principal, inertia);
    }
    if (!automaticCenterOfMass_) principal.setOrigin(toBt(centerOfMass_));
    shape_ = compound_.get();
    if (compoundParts_.size() == 1 && automaticCenterOfMass_) {
        // One part: the body's frame is the part's own, and Bullet may collide the part as it is.
        principal = compound_->getChildTransform(0);
        compoundParts_.front()->shape_->calculateLocalInertia(1, inertia);
        shape_ = compoundParts_.front()->shape_.get();
    }
    const btTransform toCom = principal.inverse();
    for (int i = 0; i < compound_->getNumChildShapes(); ++i)
        compound_->updateChildTransform(i, toCom * compound_->getChildTransform(i), false);
    compound_->recalculateLocalAabb();
    comPosition_ = toVec3(principal.getOrigin());
    comRotation_ = bullet::toQuat(principal.getRotation());
    inertiaPerMass_ = toVec3(inertia);
}

void Rigidbody::movePart(Collider& part) {
    if (shape_ != compound_.get()) {
        // A sole part is the body's frame: moving it moves the centre of mass.
        rebuild_ = true;
        world_->invalidate();
        return;
    }
    const btTransform objectToWorld =
        bullet::pose(transform().position(), transform().rotation()).inverse();
    const auto [position, rotation] = part.shapePose();
    const btTransform onBody = objectToWorld * bullet::pose(position, rotation);
    const Vec3 p = toVec3(onBody.getOrigin());
    const Quat r = bullet::toQuat(onBody.getRotation());
    if (glm::length(p - part.lastPosition_) < 1e-6f &&
        std::abs(glm::dot(r, part.lastRotation_)) > 1.0f - 1e-7f)
        return;
    part.lastPosition_ = p;
    part.lastRotation_ = r;
    compound_->updateChildTransform(part.childIndex_,
                                    comFrame(comPosition_, comRotation_).inverse() * onBody, true);
    body_->activate(true);
}

void Rigidbody::pushSettingsToBody() {
    applyMass();  // and the gravity, which a mass change resets
    applyFreezing();
    applyCollisionDetection();
    body_->setDamping(0, 0);  // drag is applied the engine's way, see applyDrag
    const Collider* surface = compoundParts_.empty() ? nullptr : compoundParts_.front();
    body_->setFriction(surface ? surface->friction() : Collider::kDefaultFriction);
    body_->setRestitution(surface ? surface->bounciness() : 0.0f);
}

void Rigidbody::applyMass() {
    int flags = body_->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic_) {
        body_->setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        body_->setMassProps(mass_, toBt(inertiaPerMass_ * mass_));
    }
    // A massless body counts as static to Bullet; a kinematic one must not.
    body_->setCollisionFlags(flags);
    body_->updateInertiaTensor();
    body_->forceActivationState(kinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body_->activate(true);
    applyGravity();
}

void Rigidbody::applyGravity() {
    if (useGravity_) {
        body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(toBt(world_->gravity()));
    } else {
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
    body_->activate(true);
}

void Rigidbody::applyFreezing() {
    using namespace RigidbodyConstraints;
    auto free = [this](int bit) { return (constraints_ & bit) ? btScalar(0) : btScalar(1); };
    body_->setLinearFactor(
        btVector3(free(FreezePositionX), free(FreezePositionY), free(FreezePositionZ)));
    body_->setAngularFactor(
        btVector3(free(FreezeRotationX), free(FreezeRotationY), free(FreezeRotationZ)));
}

void Rigidbody::applyCollisionDetection() {
    if (collisionDetection_ == CollisionDetectionMode::Continuous && shape_) {
        // Sweep a ball as large as the thinnest part of the body, so it cannot pass through
        // anything in one step.
        btVector3 low, high;
        shape_->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 extent = high - low;
        const btScalar thinnest =
            std::max(extent.minAxis() >= 0 ? extent[extent.minAxis()] : 0, btScalar(0.01));
        body_->setCcdMotionThreshold(thinnest * 0.5f);
        body_->setCcdSweptSphereRadius(thinnest * 0.4f);
    } else {
        body_->setCcdMotionThreshold(0);
        body_->setCcdSweptSphereRadius(0);
    }
}

}  // namespace offroad
