#pragma once

// The physics world's own state for the components in it: one record per rigid body, collider
// and wheel, made when the component joins the world and dropped when it leaves. Components
// keep their settings and what was queued for the next step; the Bullet side lives here.
// Included by physics sources only.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/BodySettings.h"
#include "engine/physics/CollisionOwner.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Ref.h"

namespace offroad {

class Collider;
class Log;
class Rigidbody;
class Transform;

namespace physics {

struct BodyRecord;

// The newest change stamp on the way from `from` up to `stop` (not included), or to the root.
std::uint64_t newestStamp(const Transform& from, const Transform* stop = nullptr);

struct ColliderRecord {
    enum class Placement { None, Compound, Standalone, Refused };

    ColliderRecord(Collider& collider, std::uint32_t id) : component(collider), id(id) {}

    Collider& component;
    std::uint32_t id;  // the order colliders were made in, for the contact reports
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // when it stands on its own in Bullet
    CollisionOwner owner;
    BodyRecord* body = nullptr;
    Placement placement = Placement::None;
    int childIndex = -1;
    bool shapeDirty = true;
    bool attachDirty = true;
    bool refusedLogged = false;
    // The transforms from the collider's object up to its body's object (or the root), to
    // tell whether a change of parent moved it to another body.
    std::vector<Transform*> chain;
    Vec3 builtScale{1.0f};
    // The newest transform change taken in, and the pose last given to Bullet: in the world for
    // a collider on its own, on the body for a part of a compound.
    std::uint64_t seenStamp = 0;
    Vec3 lastPosition{0.0f};
    Quat lastRotation{1, 0, 0, 0};

    // Where the built shape's origin lies in the world now.
    std::pair<Vec3, Quat> shapePose() const;
    // Whether the transforms it was laid out along are still its parents.
    bool chainIntact() const;
    // The newest change to a transform that moves it: up to its body for a part, to the root
    // for a collider on its own.
    std::uint64_t movedStamp() const;
};

struct BodyRecord {
    BodyRecord(Rigidbody& rigidbody, const BodySettings& settings, QueuedPushes& pushes)
        : component(rigidbody), settings(settings), pushes(pushes) {}

    Rigidbody& component;
    const BodySettings& settings;  // the component's
    QueuedPushes& pushes;          // the component's, taken in at every step

    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    // What Bullet collides: the compound, or the one part itself when there is only one and it
    // sits at the centre of mass (a compound adds a pass over its children to every contact).
    btCollisionShape* shape = nullptr;
    CollisionOwner owner;
    std::vector<ColliderRecord*> parts;          // every collider on the body, in id order
    std::vector<ColliderRecord*> compoundParts;  // by child index of the compound
    Vec3 comPosition{0.0f};                      // the centre-of-mass frame in the object's
    Quat comRotation{1, 0, 0, 0};
    Vec3 inertiaPerMass{0.1f};  // principal moments of inertia of a body of mass 1
    std::uint64_t seenStamp = 0;
    Vec3 lastPosition{0.0f};  // the object's pose as last synchronised
    Quat lastRotation{1, 0, 0, 0};
    Vec3 velocityBeforeStep{0.0f};
    bool rebuild = true;
    bool teleported = true;
    std::uint32_t generation = 0;  // bumped whenever the Bullet body is rebuilt

    bool kinematic() const { return settings.kinematic; }
    Vec3 worldCenterOfMass() const;
    Vec3 pointVelocity(const Vec3& worldPoint) const;

    // Lays the colliders out in a new compound shape around the centre of mass.
    void buildShape(Log& log);
    // A part on a child object moved on the body; false when the body must be rebuilt.
    bool movePart(ColliderRecord& part);
    void pushSettings(const Vec3& gravity);
    void applyMass(const Vec3& gravity);
    void applyGravity(const Vec3& gravity);
    void applyFreezing();
    void applyCollisionDetection();
    void applyDrag(float step);
    void applyQueuedPushes();
};

// What the wheel solver keeps for one wheel between its passes.
struct WheelContact {
    Vec3 point{0.0f};
    Vec3 forward{0.0f};
    Vec3 side{0.0f};
    Vec3 normal{0.0f};
    BodyRecord* ground = nullptr;  // a dynamic body under the wheel, or null
    bool bottomedOut = false;      // the suspension is used up
    float load = 0.0f;             // the suspension impulse of this step
    float grip = 1.0f;             // the share of an ordinary tyre's grip the ground allows
    float rollingImpulse = 0.0f;   // the rolling resistance's torque over the step
    // How fast an impulse along each direction moves the tread.
    float forwardInverseMass = 1.0f;
    float sideInverseMass = 1.0f;
    Vec3 drift{0.0f};             // what gravity and pushes add to the slip in the step
    float forwardImpulse = 0.0f;  // accumulated over the solver passes
    float sideImpulse = 0.0f;
    float brakeImpulse = 0.0f;
};

struct WheelRecord {
    explicit WheelRecord(WheelCollider& wheel) : component(wheel) {}

    WheelCollider& component;
    BodyRecord* body = nullptr;
    bool grounded = false;
    float travel = 0.0f;  // how far below the centre the wheel hangs
    float angularVelocity = 0.0f;
    float spinAngle = 0.0f;  // degrees
    WheelHit hit;
    WheelContact contact;

    float scaledRadius() const;
    float scaledTravel() const;
    float inertia() const;
    // The steps of a physics step: find the ground; push the body up from it; share out the
    // grip (called several times, so the wheels of one body settle together); spin the wheel.
    void probe(PhysicsWorld& world, float step);
    void support(float step);
    void solveGrip(float step);
    void finish(float step);

  private:
    float slipLimit() const;
    void applyImpulse(const Vec3& impulse);
    float impulseDenominator(const Vec3& direction) const;
    Vec3 relativeVelocity() const;
};

}  // namespace physics
}  // namespace offroad
