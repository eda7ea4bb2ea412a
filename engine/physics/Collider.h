#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class btCollisionShape;

namespace offroad {

class PhysicsWorld;
class Rigidbody;

namespace physics {
struct ColliderRecord;
}

// A solid or trigger shape on an object. Colliders on an object and its children belong to the
// nearest rigid body above them, which carries them as one compound body; a collider with no
// rigid body above it is static and moves only when its object is moved.
//
// A trigger is not solid: it reports what enters, stays in and leaves it, and ray casts pass
// through it. Settings changed at run time take effect at the next physics step.
class Collider : public Component {
    OFFROAD_COMPONENT(Collider)
  public:
    static constexpr float kDefaultFriction = 0.6f;

    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    // Offset of the shape in the object's own (scaled) space.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);
    // Surface material: friction against other colliders and tyres, and bounciness (0 to 1).
    float friction() const { return friction_; }
    void setFriction(float friction);
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);
    // The surface a tyre meets on it, by name in the physics settings' surfaces ("rock",
    // "sand"...); empty or unknown is the default surface.
    const std::string& material() const { return material_; }
    void setMaterial(std::string material) { material_ = std::move(material); }

    // The rigid body this collider moves with, or null when it is static.
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

    // The world's record of the collider while it is in the world, else null.
    physics::ColliderRecord* physicsRecord() const { return record_; }

    // What the world builds the collider from. The shape at the object's world scale; null when
    // there is nothing to collide with (the reason is logged).
    virtual std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) = 0;
    // Exact triangle meshes and terrain cannot ride on a dynamic body.
    virtual bool isConcave() const { return false; }
    // Where the built shape's own origin lies in the object's frame, scale applied.
    virtual Vec3 shapeOrigin(const Vec3& scale) const { return center_ * scale; }

  protected:
    // A setting of the shape changed: it is rebuilt before the next step or ray cast.
    void shapeChanged();
    // Takes the collider out of the world; a subclass whose shape reads its own data calls it
    // from its destructor, before that data goes.
    void leaveWorld();

  private:
    bool isTrigger_ = false;
    Vec3 center_{0.0f};
    float friction_ = kDefaultFriction;
    float bounciness_ = 0.0f;
    std::string material_;
    PhysicsWorld* world_ = nullptr;
    physics::ColliderRecord* record_ = nullptr;
};

}  // namespace offroad
