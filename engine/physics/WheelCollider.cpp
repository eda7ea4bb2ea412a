/*
 * Ties a wheel component to its record in the physics world. Enabling adds the record and
 * disabling removes it; in between, the queries read the spin, travel and ground hit that the
 * simulation keeps there. Without a record they answer as for an unspun wheel off the ground, at
 * the top of its travel.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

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
    t.field("surfaceOverride", &WheelCollider::surfaceOverride);
    t.field("motorTorque", &WheelCollider::motorTorque);
    t.field("brakeTorque", &WheelCollider::brakeTorque);
    t.field("steerAngle", &WheelCollider::steerAngle);
}

namespace {
// About 9.55, so a wheel turning at 10 radians per second reads 95.5 rpm.
constexpr float kRadiansPerSecondToRpm = 60.0f / (2.0f * glm::pi<float>());
}  // namespace

// Takes a wheel destroyed while enabled out of the world; after an earlier disable `world_` is
// null and nothing happens.
WheelCollider::~WheelCollider() {
    onDisable();
}

void WheelCollider::onEnable() {
    world_ = &runtime().service<PhysicsWorld>();
    record_ = &world_->add(*this);
}

void WheelCollider::onDisable() {
    if (!world_) return;
    world_->remove(*record_);
    world_ = nullptr;
    record_ = nullptr;
}

float WheelCollider::rpm() const {
    return record_ ? record_->angularVelocity * kRadiansPerSecondToRpm : 0.0f;
}

bool WheelCollider::isGrounded() const {
    return record_ && record_->grounded;
}

// Leaves `hit` untouched when the wheel is in the air.
bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!isGrounded()) return false;
    hit = record_->hit;
    return true;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    const float travel = record_ ? record_->travel : 0.0f;
    const float spin = record_ ? record_->spinAngle : 0.0f;
    // The record's travel already includes the object's y scale, so it is applied after
    // `transformPoint`, which would scale it again.
    position = t.transformPoint(center) - t.up() * travel;
    // Read from the right: the spin about the axle comes first, then the steering, so the axle
    // turns with the steered wheel.
    rotation = t.rotation() * glm::angleAxis(glm::radians(steerAngle), math::kUp) *
               glm::angleAxis(glm::radians(spin), math::kRight);
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    if (!record_) return nullptr;
    // Starts at the wheel's own object; a body without a physics record is passed over and the
    // search goes on upwards.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        Rigidbody* body = t->gameObject().getComponent<Rigidbody>();
        if (body && body->physicsRecord()) return body;
    }
    return nullptr;
}

}  // namespace offroad
