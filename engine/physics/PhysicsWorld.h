#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Service.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace offroad {

class Collider;
class ContactTracker;
class Joint;
class Rigidbody;
class Runtime;
class Terrain;
class WheelCollider;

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

    // The first active terrain, in the order terrains became active.
    Terrain* activeTerrain() const;

    void fixedStep(float step) override;

  private:
    friend class Collider;
    friend class Joint;
    friend class Rigidbody;
    friend class Terrain;
    friend class WheelCollider;
    struct Bullet;

    // Membership, called by the components as they are enabled and disabled.
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Joint& joint);
    void remove(Joint& joint);
    void add(WheelCollider& wheel);
    void remove(WheelCollider& wheel);
    void add(Terrain& terrain);
    void remove(Terrain& terrain);
    // Something must be rebuilt before the next step or ray cast.
    void invalidate() { dirty_ = true; }

    // A ray for the engine's own use: `ignore` is a body whose colliders are not hit.
    bool castRay(const Vec3& origin, const Vec3& direction, float maxDistance,
                 std::uint32_t layerMask, const Rigidbody* ignore, RaycastHit& hit);
    btDiscreteDynamicsWorld& dynamics();

    // The steps of a physics step, in order.
    void noticeReparenting();
    void flush();
    void syncFromTransforms();
    void writeBackPoses();

    // Rebuilding what changed.
    void attach(Collider& collider);
    Rigidbody* findBody(Collider& collider, std::vector<Transform*>& chain) const;
    void detach(Collider& collider);
    void place(Collider& collider);
    void rebuildBody(Rigidbody& body);
    void removeFromBullet(Rigidbody& body);
    void addToBullet(Rigidbody& body);
    void removeStandalone(Collider& collider);
    void wakeTouching(btCollisionObject& object);
    void markAllAttachmentsDirty();

    Runtime& runtime_;
    std::unique_ptr<Bullet> bullet_;
    std::unique_ptr<ContactTracker> contacts_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<Joint*> joints_;
    std::vector<WheelCollider*> wheels_;
    std::vector<Terrain*> terrains_;
    std::uint32_t nextColliderId_ = 1;
    bool dirty_ = false;
    bool aabbsStale_ = false;
};

}  // namespace offroad
