#include "engine/physics/WheelCollider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <limits>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

using bullet::toBt;

OFFROAD_REGISTER(WheelCollider, Component) {
    t.field("center", &WheelCollider::center);
    t.field("radius", &WheelCollider::radius);
    t.field("suspensionDistance", &WheelCollider::suspensionDistance);
    t.field("spring", &WheelCollider::spring);
    t.field("damper", &WheelCollider::damper);
    t.field("targetPosition", &WheelCollider::targetPosition);
    t.field("mass", &WheelCollider::mass);
    t.field("wheelDampingRate", &WheelCollider::wheelDampingRate);
    t.field("forwardFriction", &WheelCollider::forwardFriction);
    t.field("sidewaysFriction", &WheelCollider::sidewaysFriction);
    t.field("forceAppPointDistance", &WheelCollider::forceAppPointDistance);
    t.field("motorTorque", &WheelCollider::motorTorque);
    t.field("brakeTorque", &WheelCollider::brakeTorque);
    t.field("steerAngle", &WheelCollider::steerAngle);
}

namespace {
constexpr float kRadiansPerSecondToRpm = 60.0f / (2.0f * glm::pi<float>());

// The layers a wheel on `layer` stands on: those the collision matrix lets it meet.
std::uint32_t groundMask(const Layers& layers, int layer) {
    std::uint32_t mask = 0;
    for (int other = 0; other < Layers::kCount; ++other) {
        if (layers.collides(layer, other)) mask |= 1u << other;
    }
    return mask;
}

// The velocity a body will gain in the coming step from gravity and the forces on it.
Vec3 drift(const btRigidBody& body, float step) {
    return bullet::toVec3((body.getTotalForce() * body.getInvMass() + body.getGravity()) *
                          body.getLinearFactor() * step);
}

// How much of its grip a tyre uses, per direction; over 1 it slides.
float share(float impulse, float limit) {
    if (limit > 0.0f) return impulse / limit;
    return impulse == 0.0f ? 0.0f : std::numeric_limits<float>::infinity();
}
}  // namespace

WheelCollider::~WheelCollider() {
    if (world_) world_->remove(*this);
}

void WheelCollider::onEnable() {
    runtime().service<PhysicsWorld>().add(*this);
}

void WheelCollider::onDisable() {
    if (world_) world_->remove(*this);
}

float WheelCollider::rpm() const {
    return angularVelocity_ * kRadiansPerSecondToRpm;
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    position = t.transformPoint(center) - t.up() * travel_;
    rotation = t.rotation() * glm::angleAxis(glm::radians(steerAngle), math::kUp) *
               glm::angleAxis(glm::radians(spinAngle_), math::kRight);
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    if (!world_) return nullptr;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        Rigidbody* body = t->gameObject().getComponent<Rigidbody>();
        if (body && body->inWorld()) return body;
    }
    return nullptr;
}

float WheelCollider::scaledRadius() const {
    return std::max(radius * std::abs(transform().lossyScale().y), 1e-3f);
}

float WheelCollider::scaledTravel() const {
    return std::max(suspensionDistance * std::abs(transform().lossyScale().y), 0.0f);
}

float WheelCollider::inertia() const {
    const float r = scaledRadius();
    return std::max(0.5f * mass * r * r, 1e-3f);
}

Vec3 WheelCollider::relativeVelocity() const {
    Vec3 v = body_->pointVelocity(contact_.point);
    if (contact_.ground) v -= contact_.ground->pointVelocity(contact_.point);
    return v;
}

float WheelCollider::impulseDenominator(const Vec3& direction) const {
    float k = body_->body_->computeImpulseDenominator(toBt(contact_.point), toBt(direction));
    if (contact_.ground)
        k += contact_.ground->body_->computeImpulseDenominator(toBt(contact_.point),
                                                               toBt(direction));
    return k;
}

void WheelCollider::applyImpulse(const Vec3& impulse) {
    body_->body_->applyImpulse(toBt(impulse), toBt(contact_.point - body_->worldCenterOfMass()));
    if (contact_.ground) {
        contact_.ground->body_->activate(true);
        contact_.ground->body_->applyImpulse(
            toBt(-impulse), toBt(contact_.point - contact_.ground->worldCenterOfMass()));
    }
}

// Finds the ground under the wheel and works out the suspension's push. Every wheel does this
// before any of them pushes, so that none sees the body already moved by another.
void WheelCollider::probe(PhysicsWorld& world, float step) {
    body_ = attachedRigidbody();
    contact_ = Contact{};
    const float I = inertia();
    angularVelocity_ += motorTorque * step / I;
    angularVelocity_ *= std::max(0.0f, 1.0f - wheelDampingRate * step / I);

    const Transform& t = transform();
    const Vec3 up = t.up();
    const Vec3 centre = t.transformPoint(center);
    const float r = scaledRadius();
    const float travel = scaledTravel();
    RaycastHit ground;
    grounded_ =
        world.castRay(centre, -up, travel + r,
                      groundMask(world.runtime().layers(), gameObject().layer()), body_, ground);
    if (!grounded_) {
        travel_ = travel;
        hit_ = WheelHit{};
        return;
    }
    travel_ = std::clamp(ground.distance - r, 0.0f, travel);
    const Vec3 steered = glm::angleAxis(glm::radians(steerAngle), up) * t.forward();
    Vec3 forward = steered - ground.normal * glm::dot(steered, ground.normal);
    if (glm::length(forward) < 1e-5f) forward = glm::cross(t.right(), ground.normal);
    forward = glm::normalize(forward);
    hit_ = WheelHit{
        ground.point, ground.normal, forward, glm::normalize(glm::cross(ground.normal, forward)),
        0.0f,         0.0f,          0.0f,    ground.collider};
    Rigidbody* under = ground.rigidbody();
    contact_.ground = under && under->body_ && !under->isKinematic() ? under : nullptr;
    contact_.point = ground.point + up * forceAppPointDistance;
    contact_.forward = hit_.forwardDir;
    contact_.side = hit_.sidewaysDir;
    contact_.normal = ground.normal;
    contact_.bottomedOut = ground.distance < r;
    if (!body_ || !body_->body_ || body_->isKinematic()) return;
    body_->body_->activate(true);

    const float compression = travel - travel_;
    const float compressing = -glm::dot(relativeVelocity(), up);
    const float force =
        std::max(0.0f, spring * (compression - targetPosition * travel) + damper * compressing);
    contact_.load = force * step;
    const Collider* surface = ground.collider.get();
    contact_.grip = surface ? surface->friction() / Collider::kDefaultFriction : 1.0f;
    // The tyre holds against what the step is about to add, or a parked car would creep.
    contact_.drift = drift(*body_->body_, step);
    if (contact_.ground) contact_.drift -= drift(*contact_.ground->body_, step);
    contact_.forwardInverseMass = impulseDenominator(contact_.forward);
    contact_.sideInverseMass = impulseDenominator(contact_.side);
}

// The ground pushes back along its normal (it cannot push sideways: that is the tyre's grip), as
// hard as the spring is pressed.
void WheelCollider::support(float step) {
    if (!grounded_ || !body_ || !body_->body_ || body_->isKinematic()) return;
    applyImpulse(contact_.normal * contact_.load);
    // With the suspension used up the wheel is a hard stop.
    if (contact_.bottomedOut) {
        const float into = -glm::dot(relativeVelocity(), contact_.normal);
        if (into > 0.0f) {
            const float stop = into / impulseDenominator(contact_.normal);
            applyImpulse(contact_.normal * stop);
            contact_.load += stop;
        }
    }
    hit_.force = contact_.load / step;
}

// One pass of sharing the tyre's grip. Each pass takes back this wheel's earlier impulses and
// solves again against the body's current motion, so the wheels of a body settle together.
//
// Along the rolling direction three things meet: the tread on the ground, the wheel's spin and
// the brake. First try the brake holding the wheel (tread stopped on the ground, wheel stopped
// on its axle); if that needs more than the brake torque, the brake slips at full torque and the
// tread and the spinning wheel meet at one speed. Across, the tread simply stops sliding. The
// tyre's grip, its friction times the load, bounds both together (an ellipse); past it the
// tyre slides and the brake again does what it can.
void WheelCollider::solveGrip(float step) {
    if (!grounded_ || contact_.load <= 0.0f || !body_ || !body_->body_ || body_->isKinematic())
        return;
    const float r = scaledRadius();
    const float I = inertia();
    const Vec3 v = relativeVelocity() + contact_.drift;
    const float vf =
        glm::dot(v, contact_.forward) - contact_.forwardImpulse * contact_.forwardInverseMass;
    const float vs = glm::dot(v, contact_.side) - contact_.sideImpulse * contact_.sideInverseMass;
    const float w = angularVelocity_ + contact_.forwardImpulse * r / I - contact_.brakeImpulse / I;
    const float cap = std::max(brakeTorque, 0.0f) * step;

    float along = -vf / contact_.forwardInverseMass;
    float brake = along * r - I * w;
    if (std::abs(brake) > cap) {
        brake = std::copysign(cap, brake);
        along = ((w + brake / I) * r - vf) / (r * r / I + contact_.forwardInverseMass);
    }
    float across = -vs / contact_.sideInverseMass;
    const float maxAlong = std::max(forwardFriction, 0.0f) * contact_.grip * contact_.load;
    const float maxAcross = std::max(sidewaysFriction, 0.0f) * contact_.grip * contact_.load;
    const float used = std::hypot(share(along, maxAlong), share(across, maxAcross));
    if (used > 1.0f) {
        along /= used;
        across /= used;
        brake = std::clamp(along * r - I * w, -cap, cap);
    }
    applyImpulse(contact_.forward * (along - contact_.forwardImpulse) +
                 contact_.side * (across - contact_.sideImpulse));
    contact_.forwardImpulse = along;
    contact_.sideImpulse = across;
    contact_.brakeImpulse = brake;
    angularVelocity_ = w - along * r / I + brake / I;
}

void WheelCollider::finish(float step) {
    const bool gripping = grounded_ && contact_.load > 0.0f && body_ && body_->body_;
    if (!gripping) {
        // In the air only the brake slows the spin.
        angularVelocity_ = math::moveTowards(angularVelocity_, 0.0f,
                                             std::max(brakeTorque, 0.0f) * step / inertia());
    }
    spinAngle_ = math::wrapDegrees(spinAngle_ + glm::degrees(angularVelocity_ * step));
    if (gripping) {
        const Vec3 v = relativeVelocity();
        const float along = glm::dot(v, contact_.forward);
        const float groundSpeed = std::max(std::abs(along), 1.0f);
        hit_.forwardSlip = (angularVelocity_ * scaledRadius() - along) / groundSpeed;
        hit_.sidewaysSlip = glm::dot(v, contact_.side) / groundSpeed;
    }
}

}  // namespace offroad
