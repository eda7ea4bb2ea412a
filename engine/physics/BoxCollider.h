#pragma once

#include "engine/physics/Collider.h"

namespace offroad {

// A box of `size`, centred on `center`, in the object's own space.
class BoxCollider : public Collider {
    OFFROAD_COMPONENT(BoxCollider)
  public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);

  protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) override;

  private:
    Vec3 size_{1.0f};
};

}  // namespace offroad
