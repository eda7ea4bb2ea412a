#pragma once

#include "engine/core/Math.h"

namespace offroad {

enum class CollisionDetectionMode { Discrete = 0, Continuous = 1 };

namespace physics {

// A rigid body's settings, as its component holds them; the world reads them when it builds
// and updates the body.
struct BodySettings {
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool kinematic = false;
    int constraints = 0;
    CollisionDetectionMode collisionDetection = CollisionDetectionMode::Discrete;
    bool automaticCenterOfMass = true;
    Vec3 centerOfMass{0.0f};

    // A velocity without its parts along the frozen axes.
    Vec3 withoutFrozenPosition(Vec3 linear) const;
    Vec3 withoutFrozenRotation(Vec3 angular) const;
};

// Pushes queued on a body until the next physics step, in world space, about the centre of
// mass, one sum per kind of push.
struct QueuedPushes {
    Vec3 force{0.0f};
    Vec3 torque{0.0f};
    Vec3 acceleration{0.0f};
    Vec3 angularAcceleration{0.0f};
    Vec3 impulse{0.0f};
    Vec3 angularImpulse{0.0f};
    Vec3 velocityChange{0.0f};
    Vec3 angularVelocityChange{0.0f};

    bool any() const;
    void clear() { *this = QueuedPushes{}; }
};

}  // namespace physics
}  // namespace offroad
