#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace offroad {

class Collider;
class PhysicsWorld;
class Rigidbody;

// Where a wheel touches the ground.
struct WheelHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 forwardDir{0.0f};   // the rolling direction along the ground
    Vec3 sidewaysDir{0.0f};  // to the wheel's right along the ground
    float force = 0.0f;      // the suspension's push, newtons
    // Slip speeds over the ground speed (at least 1 m/s): tread against ground along the
    // rolling direction (positive when the wheel spins faster than it rolls), and sideways.
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
    Ref<Collider> collider;
};

// A wheel of the rigid body above it, as a ray from its centre down its object's −up axis. The
// suspension travels from the centre (fully compressed) down to `suspensionDistance` below it
// (fully extended); a spring and a damper push the body up from the ground. The tyre grips
// along and across the rolling direction up to the ground's friction times the load; beyond it
// the wheel slides or spins. Radius and suspension scale with the object's y scale.
//
// Torques are in newton-metres, the steer angle in degrees about the object's up axis
// (positive turns right), the spring in newtons per metre, the damper in newton-seconds per
// metre; `targetPosition` is where along the travel the spring is relaxed (0 fully extended,
// 1 fully compressed).
class WheelCollider : public Component {
    OFFROAD_COMPONENT(WheelCollider)
  public:
    ~WheelCollider() override;

    Vec3 center{0.0f};
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
    float mass = 20.0f;
    float wheelDampingRate = 0.25f;
    // Grip along and across the rolling direction; 1 is a road tyre on ordinary ground.
    float forwardFriction = 1.0f;
    float sidewaysFriction = 1.0f;
    // How far above the contact point, along the suspension, the tyre's forces act; raising it
    // towards the centre of mass makes the body roll less in turns.
    float forceAppPointDistance = 0.0f;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;

    // Revolutions per minute, positive rolling forwards.
    float rpm() const;
    bool isGrounded() const { return grounded_; }
    bool getGroundHit(WheelHit& hit) const;
    // The wheel's centre where the suspension holds it and its turn: the object's rotation,
    // steered, and spun about its axle.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;

    struct Contact {
        Vec3 point{0.0f};
        Vec3 forward{0.0f};
        Vec3 side{0.0f};
        Vec3 normal{0.0f};
        Rigidbody* ground = nullptr;  // a dynamic body under the wheel, or null
        bool bottomedOut = false;     // the suspension is used up
        float load = 0.0f;            // the suspension impulse of this step
        float grip = 1.0f;            // the ground's friction against an ordinary surface's
        float forwardInverseMass =
            1.0f;  // how fast an impulse along each direction moves the tread
        float sideInverseMass = 1.0f;
        Vec3 drift{0.0f};             // what gravity and pushes add to the slip in the step
        float forwardImpulse = 0.0f;  // accumulated over the solver passes
        float sideImpulse = 0.0f;
        float brakeImpulse = 0.0f;
    };

    float scaledRadius() const;
    float scaledTravel() const;
    float inertia() const;
    // The steps of a physics step: find the ground; push the body up from it; share out the
    // grip (called several times, so the wheels of one body settle together); spin the wheel.
    void probe(PhysicsWorld& world, float step);
    void support(float step);
    void solveGrip(float step);
    void finish(float step);
    void applyImpulse(const Vec3& impulse);
    float impulseDenominator(const Vec3& direction) const;
    Vec3 relativeVelocity() const;

    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;
    bool grounded_ = false;
    float travel_ = 0.0f;  // how far below the centre the wheel hangs
    float angularVelocity_ = 0.0f;
    float spinAngle_ = 0.0f;  // degrees
    WheelHit hit_;
    Contact contact_;
};

}  // namespace offroad
