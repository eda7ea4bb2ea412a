#pragma once

namespace offroad {

class Collider;
class Rigidbody;

// What one Bullet collision object stands for; kept in the object's user pointer so that the
// collision filter, the contact report and ray casts can find the component behind it.
struct CollisionOwner {
    enum class Kind {
        StaticSolid,      // a collider with no rigid body above it
        StaticTrigger,    // a trigger with no rigid body above it
        BodyCompound,     // the solid colliders of one rigid body
        AttachedTrigger,  // a trigger that rides on a rigid body
        AttachedSolid,    // an exact mesh or terrain that rides on a kinematic body
    };
    Kind kind = Kind::StaticSolid;
    Collider* collider = nullptr;  // the one collider, for everything but a compound
    Rigidbody* body = nullptr;     // the body it moves with, or null

    bool isTrigger() const { return kind == Kind::StaticTrigger || kind == Kind::AttachedTrigger; }
    // The collider behind a contact or a ray hit; `part` picks one of a compound's (Bullet gives
    // the part's index with the hit). Null for a part that is no longer there.
    Collider* colliderAt(int part) const;
};

}  // namespace offroad
