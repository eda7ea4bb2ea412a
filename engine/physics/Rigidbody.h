#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/CollisionOwner.h"
#include "engine/scene/Component.h"

class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace offroad {

class Collider;
class PhysicsWorld;

// How a force given to a rigid body is applied: a force or an acceleration acts over the next
// physics step; an impulse or a velocity change acts at once when that step begins. Mass
// matters for a force and an impulse, not for the other two.
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 3 };

// Axes a body may not move along or turn about, in world space; combine the bits.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 2;
inline constexpr int FreezePositionY = 4;
inline constexpr int FreezePositionZ = 8;
inline constexpr int FreezeRotationX = 16;
inline constexpr int FreezeRotationY = 32;
inline constexpr int FreezeRotationZ = 64;
inline constexpr int FreezePosition = 14;
inline constexpr int FreezeRotation = 112;
inline constexpr int FreezeAll = 126;
}  // namespace RigidbodyConstraints

enum class CollisionDetectionMode { Discrete = 0, Continuous = 1 };

// A body moved by the physics world. A dynamic body falls, collides and is pushed; a kinematic
// body follows its transform and pushes others. The colliders on its object and its children
// are its shape; their volumes give its centre of mass and inertia.
//
// Forces added between physics steps are applied in the next step. Drag damps the velocity
// every step by the factor (1 − drag × step), never below 0, so a drag of 1/step stops a body
// dead; angular drag does the same to the turning speed.
class Rigidbody : public Component {
    OFFROAD_COMPONENT(Rigidbody)
  public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float mass);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    // Switching either way keeps the pose and leaves the body at rest.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    int constraints() const { return constraints_; }
    void setConstraints(int mask);
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetection_; }
    void setCollisionDetectionMode(CollisionDetectionMode mode);

    // Velocities in world space; the angular one in radians per second.
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 velocity);
    // The velocity of the body's material at a world point.
    Vec3 pointVelocity(const Vec3& worldPoint) const;

    // The pose is the object's; setting it moves the body there at once, keeping its velocity.
    Vec3 position() const;
    void setPosition(const Vec3& position);
    Quat rotation() const;
    void setRotation(const Quat& rotation);

    // The centre of mass in the object's own space: computed from the colliders unless set.
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    bool automaticCenterOfMass() const { return automaticCenterOfMass_; }
    void setAutomaticCenterOfMass(bool automatic);
    Vec3 worldCenterOfMass() const;

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // Pushes the body away from `centre`, at full strength there and falling linearly to
    // nothing at `radius`; beyond it nothing. The push points from the centre lowered by
    // `upwardsModifier` towards the body, so a positive modifier throws bodies upwards.
    void addExplosionForce(float force, const Vec3& centre, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;

  private:
    friend class Collider;
    friend class ContactTracker;
    friend class Joint;
    friend class PhysicsWorld;
    friend class WheelCollider;
    friend struct CollisionOwner;

    bool inWorld() const { return world_ != nullptr; }
    // Lays the colliders out in a new compound shape around the centre of mass.
    void buildShape();
    // A part on a child object moved on the body.
    void movePart(Collider& part);
    void pushSettingsToBody();
    void applyMass();
    void applyGravity();
    void applyFreezing();
    void applyCollisionDetection();
    void applyDrag(float step);
    void applyQueuedForces();
    Vec3 withoutFrozenPosition(Vec3 linear) const;
    Vec3 withoutFrozenRotation(Vec3 angular) const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    int constraints_ = RigidbodyConstraints::None;
    CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
    bool automaticCenterOfMass_ = true;
    Vec3 centerOfMass_{0.0f};
    Vec3 velocity_{0.0f};  // while out of the world
    Vec3 angularVelocity_{0.0f};

    // Queued until the next physics step, in world space, about the centre of mass, one sum
    // per kind of push.
    Vec3 force_{0.0f};
    Vec3 torque_{0.0f};
    Vec3 acceleration_{0.0f};
    Vec3 angularAcceleration_{0.0f};
    Vec3 impulse_{0.0f};
    Vec3 angularImpulse_{0.0f};
    Vec3 velocityChange_{0.0f};
    Vec3 angularVelocityChange_{0.0f};

    // Physics state, kept by the world while the body is in it.
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    // What Bullet collides: the compound, or the one part itself when there is only one and it
    // sits at the centre of mass (a compound adds a pass over its children to every contact).
    btCollisionShape* shape_ = nullptr;
    CollisionOwner owner_;
    std::vector<Collider*> parts_;          // every collider attached to this body
    std::vector<Collider*> compoundParts_;  // by child index of the compound
    Vec3 comPosition_{0.0f};                // the centre-of-mass frame in the object's frame
    Quat comRotation_{1, 0, 0, 0};
    Vec3 inertiaPerMass_{0.1f};  // principal moments of inertia of a body of mass 1
    Vec3 lastPosition_{0.0f};    // the object's pose as last synchronised
    Quat lastRotation_{1, 0, 0, 0};
    Vec3 velocityBeforeStep_{0.0f};
    bool rebuild_ = true;
    bool teleported_ = false;
    std::uint32_t generation_ = 0;  // bumped whenever the Bullet body is rebuilt
};

}  // namespace offroad
