#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Surfaces.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Service.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace offroad {

class Collider;
class ContactTracker;
class Rigidbody;
class Runtime;
class Terrain;
class Transform;
class WheelCollider;

namespace physics {
struct BodyRecord;
struct BodySettings;
struct ColliderRecord;
class JointLink;
struct QueuedPushes;
struct WheelRecord;
}  // namespace physics

// The physics of one runtime, on Bullet: rigid bodies, colliders, triggers, joints, wheels and
// ray casts. Get it with runtime().service<PhysicsWorld>(); the physics components join it on
// their own while they are active and enabled.
//
// Every physics step it takes in what changed since the last one (moved or teleported objects,
// kinematic bodies that follow their transforms, new settings, queued forces), drives the
// wheels, advances the simulation by exactly one fixed step, writes the dynamic bodies' poses
// back to their transforms and then reports contacts: trigger enter, stay and exit, collision
// enter and exit, to the components on both colliders' objects and on their bodies' objects.
// The same inputs give the same results: nothing here reads a clock of its own.
class PhysicsWorld final : public Service {
  public:
    // A ray with this length goes on across any level.
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Runtime& runtime() const { return runtime_; }

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& gravity);

    // The first solid collider along the ray on one of the layers in `layerMask`; triggers are
    // passed through. False when nothing is hit or the direction is zero.
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                 float maxDistance = kUnlimited,
                 std::uint32_t layerMask = Layers::kDefaultRaycastMask);
    // The same, passing through the colliders of `ignore`: a body looking at what lies under it.
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                 std::uint32_t layerMask, const Rigidbody& ignore);

    // What the ground is made of, for the wheels; the game's physics settings fill it.
    const SurfaceTable& surfaces() const { return surfaces_; }
    void setSurfaces(SurfaceTable surfaces) { surfaces_ = std::move(surfaces); }

    // The first active terrain, in the order terrains became active.
    Terrain* activeTerrain() const;

    void fixedStep(float step) override;

    // ---- for the physics components -----------------------------------------------------
    // They join as they are enabled and leave as they are disabled; the world keeps their
    // Bullet side in records of its own and hands each its record. What they change between
    // steps they tell the world at once.
    physics::BodyRecord& add(Rigidbody& body, const physics::BodySettings& settings,
                             physics::QueuedPushes& pushes);
    void remove(physics::BodyRecord& body);
    physics::ColliderRecord& add(Collider& collider);
    void remove(physics::ColliderRecord& collider);
    physics::WheelRecord& add(WheelCollider& wheel);
    void remove(physics::WheelRecord& wheel);
    void add(physics::JointLink& joint);
    void remove(physics::JointLink& joint);
    void add(Terrain& terrain);
    void remove(Terrain& terrain);
    // The body must be built again before the next step or ray cast (a kinematic switch, a
    // new centre of mass); `teleport` puts it where its transform is, at rest.
    void rebuild(physics::BodyRecord& body, bool teleport);
    // A setting of the collider's shape changed.
    void reshape(physics::ColliderRecord& collider);
    // A ray for the engine's own use: `ignore` is a body whose colliders are not hit.
    bool castRay(const Vec3& origin, const Vec3& direction, float maxDistance,
                 std::uint32_t layerMask, const Rigidbody* ignore, RaycastHit& hit);
    btDiscreteDynamicsWorld& dynamics();

  private:
    struct Bullet;
    struct Records;

    // The steps of a physics step, in order.
    void noticeChanges();
    void flush();
    void syncFromTransforms();
    void prepareBodies(float step);
    void driveWheels(float step);
    void writeBackPoses();

    // Rebuilding what changed.
    void attach(physics::ColliderRecord& collider);
    physics::BodyRecord* findBody(physics::ColliderRecord& collider) const;
    void detach(physics::ColliderRecord& collider);
    void place(physics::ColliderRecord& collider);
    void rebuildBody(physics::BodyRecord& body);
    void removeFromBullet(physics::BodyRecord& body);
    void addToBullet(physics::BodyRecord& body);
    void removeStandalone(physics::ColliderRecord& collider);
    void wakeTouching(btCollisionObject& object);
    // Colliders under `root` that may now belong to another body.
    void reattachUnder(Transform& root);

    Runtime& runtime_;
    std::unique_ptr<Bullet> bullet_;
    std::unique_ptr<ContactTracker> contacts_;
    std::unique_ptr<Records> records_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    SurfaceTable surfaces_;
    std::vector<Terrain*> terrains_;
    std::uint32_t nextColliderId_ = 1;
    bool dirty_ = false;
    bool aabbsStale_ = false;
};

}  // namespace offroad
