#include <cmath>
#include <limits>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Surfaces.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/TyreModel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace offroad::physics {

using bullet::toBt;

namespace {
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

float WheelRecord::scaledRadius() const {
    return std::max(component.radius * std::abs(component.transform().lossyScale().y), 1e-3f);
}

float WheelRecord::scaledTravel() const {
    return std::max(component.suspensionDistance * std::abs(component.transform().lossyScale().y),
                    0.0f);
}

float WheelRecord::inertia() const {
    const float r = scaledRadius();
    return std::max(0.5f * component.mass * r * r, 1e-3f);
}

Vec3 WheelRecord::relativeVelocity() const {
    Vec3 v = body->pointVelocity(contact.point);
    if (contact.ground) v -= contact.ground->pointVelocity(contact.point);
    return v;
}

float WheelRecord::impulseDenominator(const Vec3& direction) const {
    float k = body->body->computeImpulseDenominator(toBt(contact.point), toBt(direction));
    if (contact.ground)
        k += contact.ground->body->computeImpulseDenominator(toBt(contact.point), toBt(direction));
    return k;
}

void WheelRecord::applyImpulse(const Vec3& impulse) {
    body->body->applyImpulse(toBt(impulse), toBt(contact.point - body->worldCenterOfMass()));
    if (contact.ground) {
        contact.ground->body->activate(true);
        contact.ground->body->applyImpulse(
            toBt(-impulse), toBt(contact.point - contact.ground->worldCenterOfMass()));
    }
}

namespace {
constexpr float kSlipReferenceSpeed = 3.0f;

// The surface at the hit: a terrain's heaviest texture layer there, else the collider's material.
int surfaceUnder(const SurfaceTable& surfaces, const RaycastHit& ground) {
    const Collider* collider = ground.collider.get();
    if (!collider) return SurfaceTable::kDefault;
    const Terrain* land = dynamic_cast<const TerrainCollider*>(collider)
                              ? collider->getComponent<Terrain>()
                              : nullptr;
    if (!land || land->alphamapLayers() == 0) return surfaces.find(collider->material());
    const glm::ivec2 cell = land->alphamapCell(ground.point);
    const TerrainAlphamap& map = land->alphamap();
    int heaviest = 0;
    for (int layer = 1; layer < map.layers; ++layer) {
        if (map.at(cell.x, cell.y, layer) > map.at(cell.x, cell.y, heaviest)) heaviest = layer;
    }
    return surfaces.forTerrainLayer(heaviest);
}
}  // namespace

// How much of its grip the tyre may use at the slip it has as the step begins: all of it up
// to the peak, less once it slides or spins.
float WheelRecord::slipLimit() const {
    const Vec3 v = relativeVelocity();
    const float along = glm::dot(v, contact.forward);
    const float across = glm::dot(v, contact.side);
    // Near a standstill any spin is a large share of the ground speed; measured against walking
    // pace, pulling away does not count as a spinning wheel.
    const float groundSpeed = std::max(std::abs(along), kSlipReferenceSpeed);
    const float slipRatio = (angularVelocity * scaledRadius() - along) / groundSpeed;
    const float slipAngle = glm::degrees(std::atan2(std::abs(across), groundSpeed));
    const tyre::Curve curve;
    return tyre::gripLimit(curve, tyre::combinedSlip(curve, slipRatio, slipAngle));
}

// Finds the ground under the wheel and works out the suspension's push. Every wheel does this
// before any of them pushes, so that none sees the body already moved by another.
void WheelRecord::probe(PhysicsWorld& world, float step) {
    Rigidbody* above = component.attachedRigidbody();
    body = above ? above->physicsRecord() : nullptr;
    contact = WheelContact{};
    const float I = inertia();
    angularVelocity += component.motorTorque * step / I;
    angularVelocity *= std::max(0.0f, 1.0f - component.wheelDampingRate * step / I);

    const Transform& t = component.transform();
    const Vec3 up = t.up();
    const Vec3 centre = t.transformPoint(component.center);
    const float r = scaledRadius();
    const float travel = scaledTravel();
    RaycastHit ground;
    grounded = world.castRay(centre, -up, travel + r,
                             groundMask(world.runtime().layers(), component.gameObject().layer()),
                             above, ground);
    if (!grounded) {
        this->travel = travel;
        hit = WheelHit{};
        return;
    }
    this->travel = std::clamp(ground.distance - r, 0.0f, travel);
    const Vec3 steered = glm::angleAxis(glm::radians(component.steerAngle), up) * t.forward();
    Vec3 forward = steered - ground.normal * glm::dot(steered, ground.normal);
    if (glm::length(forward) < 1e-5f) forward = glm::cross(t.right(), ground.normal);
    forward = glm::normalize(forward);
    hit = WheelHit{
        ground.point, ground.normal, forward, glm::normalize(glm::cross(ground.normal, forward)),
        0.0f,         0.0f,          0.0f,    ground.collider};
    const Rigidbody* under = ground.rigidbody();
    BodyRecord* underRecord = under ? under->physicsRecord() : nullptr;
    contact.ground =
        underRecord && underRecord->body && !underRecord->kinematic() ? underRecord : nullptr;
    contact.point = ground.point + up * component.forceAppPointDistance;
    contact.forward = hit.forwardDir;
    contact.side = hit.sidewaysDir;
    contact.normal = ground.normal;
    contact.bottomedOut = ground.distance < r;
    if (!body || !body->body || body->kinematic()) return;
    body->body->activate(true);

    const float compression = travel - this->travel;
    const float compressing = -glm::dot(relativeVelocity(), up);
    const float force =
        std::max(0.0f, component.spring * (compression - component.targetPosition * travel) +
                           component.damper * compressing);
    contact.load = force * step;
    const Surface& surface = world.surfaces().at(
        component.surfaceOverride.empty() ? surfaceUnder(world.surfaces(), ground)
                                          : world.surfaces().find(component.surfaceOverride));
    const Collider* collider = ground.collider.get();
    const float friction = collider ? collider->friction() / Collider::kDefaultFriction : 1.0f;
    contact.grip = friction * surface.grip * slipLimit();
    contact.rollingImpulse = surface.rollingResistance * contact.load * r;
    // The tyre holds against what the step is about to add, or a parked car would creep.
    contact.drift = drift(*body->body, step);
    if (contact.ground) contact.drift -= drift(*contact.ground->body, step);
    contact.forwardInverseMass = impulseDenominator(contact.forward);
    contact.sideInverseMass = impulseDenominator(contact.side);
}

// The ground pushes back along its normal (it cannot push sideways: that is the tyre's grip), as
// hard as the spring is pressed.
void WheelRecord::support(float step) {
    if (!grounded || !body || !body->body || body->kinematic()) return;
    applyImpulse(contact.normal * contact.load);
    // With the suspension used up the wheel is a hard stop.
    if (contact.bottomedOut) {
        const float into = -glm::dot(relativeVelocity(), contact.normal);
        if (into > 0.0f) {
            const float stop = into / impulseDenominator(contact.normal);
            applyImpulse(contact.normal * stop);
            contact.load += stop;
        }
    }
    hit.force = contact.load / step;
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
void WheelRecord::solveGrip(float step) {
    if (!grounded || contact.load <= 0.0f || !body || !body->body || body->kinematic()) return;
    const float r = scaledRadius();
    const float I = inertia();
    const Vec3 v = relativeVelocity() + contact.drift;
    const float vf =
        glm::dot(v, contact.forward) - contact.forwardImpulse * contact.forwardInverseMass;
    const float vs = glm::dot(v, contact.side) - contact.sideImpulse * contact.sideInverseMass;
    const float w = angularVelocity + contact.forwardImpulse * r / I - contact.brakeImpulse / I;
    const float cap = std::max(component.brakeTorque, 0.0f) * step + contact.rollingImpulse;

    float along = -vf / contact.forwardInverseMass;
    float brake = along * r - I * w;
    if (std::abs(brake) > cap) {
        brake = std::copysign(cap, brake);
        along = ((w + brake / I) * r - vf) / (r * r / I + contact.forwardInverseMass);
    }
    float across = -vs / contact.sideInverseMass;
    const float maxAlong = std::max(component.forwardFriction, 0.0f) * contact.grip * contact.load;
    const float maxAcross =
        std::max(component.sidewaysFriction, 0.0f) * contact.grip * contact.load;
    const float used = std::hypot(share(along, maxAlong), share(across, maxAcross));
    if (used > 1.0f) {
        along /= used;
        across /= used;
        brake = std::clamp(along * r - I * w, -cap, cap);
    }
    applyImpulse(contact.forward * (along - contact.forwardImpulse) +
                 contact.side * (across - contact.sideImpulse));
    contact.forwardImpulse = along;
    contact.sideImpulse = across;
    contact.brakeImpulse = brake;
    angularVelocity = w - along * r / I + brake / I;
}

void WheelRecord::finish(float step) {
    const bool gripping = grounded && contact.load > 0.0f && body && body->body;
    if (!gripping) {
        // In the air only the brake slows the spin.
        angularVelocity = math::moveTowards(
            angularVelocity, 0.0f, std::max(component.brakeTorque, 0.0f) * step / inertia());
    }
    spinAngle = math::wrapDegrees(spinAngle + glm::degrees(angularVelocity * step));
    if (gripping) {
        const Vec3 v = relativeVelocity();
        const float along = glm::dot(v, contact.forward);
        const float groundSpeed = std::max(std::abs(along), 1.0f);
        hit.forwardSlip = (angularVelocity * scaledRadius() - along) / groundSpeed;
        hit.sidewaysSlip = glm::dot(v, contact.side) / groundSpeed;
    }
}

}  // namespace offroad::physics
