#pragma once

#include "engine/physics/Joint.h"

namespace offroad {

// Angle limits of a hinge, in degrees from the rest pose. Against a limit the hinge rebounds
// with `bounciness` (0 to 1), but only when it hits the limit faster than `bounceMinVelocity`
// degrees per second.
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
    float bounciness = 0.0f;
    float bounceMinVelocity = 0.0f;
};

// A door hinge: the body turns about `axis` through `anchor` and nothing else. The angle is the
// turn of this body about the axis, right-handed, relative to the connected body.
class HingeJoint : public Joint {
    OFFROAD_COMPONENT(HingeJoint)
  public:
    bool useLimits = false;
    JointLimits limits;

    // The current angle in degrees, and how fast it changes (degrees per second).
    float angle() const;
    float velocity() const;

  protected:
    Quat frameRotation() const override;
    std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody& b,
                                                      const btTransform& frameA,
                                                      const btTransform& frameB) override;
    void applySettings(btTypedConstraint& constraint) override;
};

}  // namespace offroad
