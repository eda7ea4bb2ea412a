/*
 * Sets up a Bullet six-degree-of-freedom constraint from the joint's axes, motions and limits.
 * frameRotation fixes the directions that x, y and z stand for, makeConstraint joins the two
 * bodies at their frames, and applySettings turns each motion into a low and high limit along or
 * about those directions.
 */
#include "engine/physics/ConfigurableJoint.h"

#include <btBulletDynamicsCommon.h>

#include <utility>

#include "engine/physics/BulletMath.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(ConfigurableJoint, Joint) {
    t.field("secondaryAxis", &ConfigurableJoint::secondaryAxis);
    t.field("xMotion", &ConfigurableJoint::xMotion);
    t.field("yMotion", &ConfigurableJoint::yMotion);
    t.field("zMotion", &ConfigurableJoint::zMotion);
    t.field("angularXMotion", &ConfigurableJoint::angularXMotion);
    t.field("angularYMotion", &ConfigurableJoint::angularYMotion);
    t.field("angularZMotion", &ConfigurableJoint::angularZMotion);
    t.field("linearLimit", &ConfigurableJoint::linearLimit);
    t.field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit);
    t.field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit);
    t.field("angularYLimit", &ConfigurableJoint::angularYLimit);
    t.field("angularZLimit", &ConfigurableJoint::angularZLimit);
}

namespace {
// Bullet reads a low limit above the high one as "free" and equal limits as "locked".
std::pair<float, float> range(JointMotion motion, float low, float high) {
    switch (motion) {
        case JointMotion::Locked:
            return {0.0f, 0.0f};
        case JointMotion::Limited:
            // Limits that are both 0 come out the same as Locked.
            return {low, high};
        case JointMotion::Free:
            break;
    }
    return {1.0f, -1.0f};
}
}  // namespace

Quat ConfigurableJoint::frameRotation() const {
    const Vec3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : math::kRight;
    // Takes out the part lying along x: with x (1, 0, 0), a secondary axis of (1, 1, 0) becomes
    // (0, 1, 0).
    Vec3 y = secondaryAxis - x * glm::dot(secondaryAxis, x);
    // A secondary axis that is zero or parallel to x leaves nothing to normalize, so another
    // direction square to x is taken; when x lies along forward this cross product vanishes too,
    // and up is used.
    if (glm::length(y) < 1e-6f) y = glm::cross(math::kForward, x);
    if (glm::length(y) < 1e-6f) y = math::kUp;
    y = glm::normalize(y);
    // The cross product as third column keeps the frame right-handed; a quaternion cannot hold a
    // mirrored one.
    return glm::quat_cast(glm::mat3(x, y, glm::cross(x, y)));
}

std::unique_ptr<btTypedConstraint> ConfigurableJoint::makeConstraint(btRigidBody& a, btRigidBody& b,
                                                                     const btTransform& frameA,
                                                                     const btTransform& frameB) {
    return std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB);
}

void ConfigurableJoint::applySettings(btTypedConstraint& constraint) {
    // The cast is unchecked and relies on the constraint being the type makeConstraint creates.
    auto& joint = static_cast<btGeneric6DofSpring2Constraint&>(constraint);
    // The sign is dropped because -0.5 would give a low of 0.5 above a high of -0.5, which Bullet
    // takes as free.
    const float l = std::abs(linearLimit);
    const auto [xLow, xHigh] = range(xMotion, -l, l);
    const auto [yLow, yHigh] = range(yMotion, -l, l);
    const auto [zLow, zHigh] = range(zMotion, -l, l);
    joint.setLinearLowerLimit(btVector3(xLow, yLow, zLow));
    joint.setLinearUpperLimit(btVector3(xHigh, yHigh, zHigh));
    // Bullet wants radians: a limit of 90 degrees becomes about 1.57 either way.
    const float ay = glm::radians(std::abs(angularYLimit));
    const float az = glm::radians(std::abs(angularZLimit));
    // Only x has separate low and high angles, so its range need not be centred on zero.
    const auto [axLow, axHigh] =
        range(angularXMotion, glm::radians(lowAngularXLimit), glm::radians(highAngularXLimit));
    const auto [ayLow, ayHigh] = range(angularYMotion, -ay, ay);
    const auto [azLow, azHigh] = range(angularZMotion, -az, az);
    joint.setAngularLowerLimit(btVector3(axLow, ayLow, azLow));
    joint.setAngularUpperLimit(btVector3(axHigh, ayHigh, azHigh));
}

}  // namespace offroad
