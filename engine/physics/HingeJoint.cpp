#include "engine/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeBuilder.h"

namespace offroad {

// Limits are written as { "min": 70, "max": 90, "bounciness": 0, "bounceMinVelocity": 0 }.
template <>
struct FieldCodec<JointLimits> {
    static void read(JointLimits& m, const nlohmann::json& j, FieldReadContext&) {
        if (!j.is_object()) detail::wrongType("an object with min and max", j);
        for (const auto& [key, value] : j.items()) {
            float* target = key == "min"                 ? &m.min
                            : key == "max"               ? &m.max
                            : key == "bounciness"        ? &m.bounciness
                            : key == "bounceMinVelocity" ? &m.bounceMinVelocity
                                                         : nullptr;
            if (!target) throw FieldError{"unknown key \"" + key + "\"", "." + key};
            if (!value.is_number()) throw FieldError{"expected a number", "." + key};
            *target = value.get<float>();
        }
    }
    static nlohmann::json write(const JointLimits& m) {
        return {{"min", m.min},
                {"max", m.max},
                {"bounciness", m.bounciness},
                {"bounceMinVelocity", m.bounceMinVelocity}};
    }
    static void copy(const JointLimits& src, JointLimits& dst, const ObjectRemap&) { dst = src; }
};

OFFROAD_REGISTER(HingeJoint, Joint) {
    t.field("useLimits", &HingeJoint::useLimits);
    t.field("limits", &HingeJoint::limits);
}

namespace {
// How hard a limit pushes back when it is passed: Bullet's usual softness and bias.
constexpr float kLimitSoftness = 0.9f;
constexpr float kLimitBias = 0.3f;
}  // namespace

// Bullet turns a hinge about the z axis of its frames.
Quat HingeJoint::frameRotation() const {
    const Vec3 a = glm::length(axis) > 1e-6f ? glm::normalize(axis) : math::kRight;
    return glm::rotation(math::kForward, a);
}

std::unique_ptr<btTypedConstraint> HingeJoint::makeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) {
    // Measured this way, the angle is this body's turn about the axis against the other one.
    return std::make_unique<btHingeConstraint>(a, b, frameA, frameB, false);
}

void HingeJoint::applySettings(btTypedConstraint& constraint) {
    auto& hinge = static_cast<btHingeConstraint&>(constraint);
    if (!useLimits) {
        hinge.setLimit(1.0f, -1.0f);  // a low above the high: no limit
        return;
    }
    // Bullet bounces off a limit at any speed; below the minimum speed the hinge just stops.
    const float bounce = std::abs(velocity()) > limits.bounceMinVelocity
                             ? std::clamp(limits.bounciness, 0.0f, 1.0f)
                             : 0.0f;
    hinge.setLimit(glm::radians(limits.min), glm::radians(limits.max), kLimitSoftness, kLimitBias,
                   bounce);
}

float HingeJoint::angle() const {
    auto* hinge = static_cast<btHingeConstraint*>(constraint());
    return hinge ? glm::degrees(hinge->getHingeAngle()) : 0.0f;
}

float HingeJoint::velocity() const {
    const Rigidbody* own = body();
    if (!own) return 0.0f;
    const Vec3 worldAxis = transform().rotation() * (frameRotation() * math::kForward);
    Vec3 relative = own->angularVelocity();
    if (const Rigidbody* other = connectedBody.get()) relative -= other->angularVelocity();
    return glm::degrees(glm::dot(relative, worldAxis));
}

}  // namespace offroad
