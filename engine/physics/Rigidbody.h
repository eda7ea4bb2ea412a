#pragma once

#include "engine/core/Math.h"
#include "engine/physics/BodySettings.h"
#include "engine/scene/Component.h"

class btRigidBody;

namespace offroad {

class Collider;
class PhysicsWorld;

namespace physics {
struct BodyRecord;
}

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

    float mass() const { return settings_.mass; }
    void setMass(float mass);
    float drag() const { return settings_.drag; }
    void setDrag(float drag);
    float angularDrag() const { return settings_.angularDrag; }
    void setAngularDrag(float drag);
    bool useGravity() const { return settings_.useGravity; }
    void setUseGravity(bool use);
    // Switching either way keeps the pose and leaves the body at rest.
    bool isKinematic() const { return settings_.kinematic; }
    void setKinematic(bool kinematic);
    int constraints() const { return settings_.constraints; }
    void setConstraints(int mask);
    CollisionDetectionMode collisionDetectionMode() const { return settings_.collisionDetection; }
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
    bool automaticCenterOfMass() const { return settings_.automaticCenterOfMass; }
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

    // The world's record of the body while it is in the world, else null.
    physics::BodyRecord* physicsRecord() const { return record_; }

  private:
    // The Bullet body, while there is one.
    btRigidBody* bulletBody() const;

    physics::BodySettings settings_;
    physics::QueuedPushes pushes_;
    Vec3 velocity_{0.0f};  // while out of the world
    Vec3 angularVelocity_{0.0f};
    PhysicsWorld* world_ = nullptr;
    physics::BodyRecord* record_ = nullptr;
};

}  // namespace offroad
