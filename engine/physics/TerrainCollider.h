#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace offroad {

class Terrain;

// The solid surface of the Terrain on the same object.
class TerrainCollider : public Collider {
    OFFROAD_COMPONENT(TerrainCollider)
  public:
    ~TerrainCollider() override;
    Terrain* terrain() const;
    // The terrain's heights or size changed.
    void terrainChanged() { shapeChanged(); }

  protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) override;
    bool isConcave() const override { return true; }
    Vec3 shapeOrigin(const Vec3& scale) const override;

  private:
    std::vector<float> heights_;  // metres, what the built shape reads
};

}  // namespace offroad
