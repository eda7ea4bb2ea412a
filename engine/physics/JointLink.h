#pragma once

class btRigidBody;

namespace offroad::physics {

// What the physics world asks of a joint around each step. A joint hands the world this side
// of itself as it joins, so gameplay code never sees these calls.
class JointLink {
  public:
    // Builds or refreshes the Bullet constraint from the joint's fields.
    virtual void prepareStep() = 0;
    // Breaks the joint if the last step pulled it past its break force.
    virtual void checkBreak() = 0;
    // Lets go of the constraint, as a body it holds is about to leave Bullet.
    virtual void release() = 0;
    virtual bool holds(const btRigidBody& body) const = 0;

  protected:
    ~JointLink() = default;
};

}  // namespace offroad::physics
