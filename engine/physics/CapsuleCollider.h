#pragma once

#include "engine/physics/Collider.h"

namespace offroad {

// A cylinder with half-ball ends. `height` is end to end, caps included, along the axis
// `direction` (0 x, 1 y, 2 z); a height below twice the radius gives a ball.
class CapsuleCollider : public Collider {
    OFFROAD_COMPONENT(CapsuleCollider)
  public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    void setDirection(int axis);

  protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace offroad
