#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/JointLink.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;
struct btJointFeedback;

namespace offroad {

class PhysicsWorld;
class Rigidbody;

// What hinge and configurable joints share: a joint holds the rigid body on its own object to
// another body, or to the world while `connectedBody` is empty. The pose the bodies have when
// the joint is made (or when its anchor, axes or connected body change) is its rest pose:
// angles and offsets are measured from it. Changes to the fields take effect at the next step.
//
// A joint whose force exceeds `breakForce` in a step breaks: it is destroyed.
class Joint : public Component, private physics::JointLink {
    OFFROAD_COMPONENT(Joint)
  public:
    static constexpr float kUnbreakable = std::numeric_limits<float>::infinity();

    Joint();
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    // Where the joint sits, in this object's own space.
    Vec3 anchor{0.0f};
    // The hinge axis, or a configurable joint's primary axis, in this object's own space.
    Vec3 axis{1.0f, 0.0f, 0.0f};
    // On: the other end is wherever the anchor is when the joint is made, and
    // `connectedAnchor` reports it. Off: `connectedAnchor` places the other end, in the
    // connected object's own space (or the world's).
    bool autoConfigureConnectedAnchor = true;
    Vec3 connectedAnchor{0.0f};
    float breakForce = kUnbreakable;

    // The body on this object.
    Rigidbody* body() const;
    // The force the joint passed on in the last step, in newtons.
    float currentForce() const { return currentForce_; }

    void onEnable() override;
    void onDisable() override;

  protected:
    // The joint's axes in this object's space (the anchor is their origin).
    virtual Quat frameRotation() const = 0;
    // A Bullet constraint between the two frames, each given in its body's own frame.
    virtual std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) = 0;
    // Pushes the current limits into the constraint; called before every step.
    virtual void applySettings(btTypedConstraint& constraint) = 0;
    // The Bullet constraint while the joint holds, else null.
    btTypedConstraint* constraint() const { return constraint_.get(); }

  private:
    bool restPoseChanged() const;
    void captureRestPose();
    void removeConstraint();
    void prepareStep() override;
    void checkBreak() override;
    void release() override { removeConstraint(); }
    bool holds(const btRigidBody& body) const override;

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btTypedConstraint> constraint_;
    std::unique_ptr<btJointFeedback> feedback_;
    float currentForce_ = 0.0f;
    bool broken_ = false;
    bool missingBodyLogged_ = false;
    // The rest pose: the joint's frame in each object's space (the world's when unconnected).
    bool captured_ = false;
    Vec3 frameAPosition_{0.0f};
    Quat frameARotation_{1, 0, 0, 0};
    Vec3 frameBPosition_{0.0f};
    Quat frameBRotation_{1, 0, 0, 0};
    // What the rest pose and the constraint were made from.
    Rigidbody* builtConnected_ = nullptr;
    Vec3 builtAnchor_{0.0f};
    Quat builtRotation_{1, 0, 0, 0};
    bool builtAuto_ = true;
    Vec3 builtConnectedAnchor_{0.0f};
    const btRigidBody* builtBodyA_ = nullptr;
    const btRigidBody* builtBodyB_ = nullptr;
    std::uint32_t builtGenerationA_ = 0;
    std::uint32_t builtGenerationB_ = 0;
};

}  // namespace offroad
