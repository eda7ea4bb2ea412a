#pragma once

#include "engine/physics/Collider.h"

namespace offroad {

// A ball; a non-uniform scale takes its largest axis.
class SphereCollider : public Collider {
    OFFROAD_COMPONENT(SphereCollider)
  public:
    float radius() const { return radius_; }
    void setRadius(float radius);

  protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) override;

  private:
    float radius_ = 0.5f;
};

}  // namespace offroad
