#pragma once

#include "engine/physics/Joint.h"

namespace offroad {

enum class JointMotion { Locked = 0, Limited = 1, Free = 2 };

// A joint with six separately set motions along and about its axes: x is `axis`, y is
// `secondaryAxis` (made square to x), z completes them. A limited linear motion may move up
// to `linearLimit` either way along its axis; limited turns stay within their angle limits in
// degrees (x from low to high, y and z symmetric).
class ConfigurableJoint : public Joint {
    OFFROAD_COMPONENT(ConfigurableJoint)
  public:
    Vec3 secondaryAxis{0.0f, 1.0f, 0.0f};
    JointMotion xMotion = JointMotion::Free;
    JointMotion yMotion = JointMotion::Free;
    JointMotion zMotion = JointMotion::Free;
    JointMotion angularXMotion = JointMotion::Free;
    JointMotion angularYMotion = JointMotion::Free;
    JointMotion angularZMotion = JointMotion::Free;
    float linearLimit = 0.0f;
    float lowAngularXLimit = 0.0f;
    float highAngularXLimit = 0.0f;
    float angularYLimit = 0.0f;
    float angularZLimit = 0.0f;

  protected:
    Quat frameRotation() const override;
    std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody& b,
                                                      const btTransform& frameA,
                                                      const btTransform& frameB) override;
    void applySettings(btTypedConstraint& constraint) override;
};

}  // namespace offroad
