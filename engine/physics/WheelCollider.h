#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace offroad {

class Collider;
class PhysicsWorld;
class Rigidbody;

namespace physics {
struct WheelRecord;
}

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
    // The surface the tyre meets whatever the ground is made of, by name in the physics
    // settings ("wet" while the wheel is in water); empty for the ground's own.
    std::string surfaceOverride;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;

    // Revolutions per minute, positive rolling forwards.
    float rpm() const;
    bool isGrounded() const;
    bool getGroundHit(WheelHit& hit) const;
    // The wheel's centre where the suspension holds it and its turn: the object's rotation,
    // steered, and spun about its axle.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

    // The world's record of the wheel while it is in the world, else null.
    physics::WheelRecord* physicsRecord() const { return record_; }

  private:
    PhysicsWorld* world_ = nullptr;
    physics::WheelRecord* record_ = nullptr;
};

}  // namespace offroad
