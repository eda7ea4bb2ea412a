/*
 * Builds Bullet's height-field shape from the Terrain on the same object and says where its centre
 * lies. The heights are copied into heights_ in metres, and Bullet reads that buffer in place
 * rather than copying it, so the buffer has to outlive the shape.
 */
#include "engine/physics/TerrainCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/physics/Terrain.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

OFFROAD_REGISTER(TerrainCollider, Collider) {}

// Runs while heights_ still exists; the base destructor comes after it is gone.
TerrainCollider::~TerrainCollider() {
    leaveWorld();
}

Terrain* TerrainCollider::terrain() const {
    return getComponent<Terrain>();
}

std::unique_ptr<btCollisionShape> TerrainCollider::makeShape(const Vec3&) {
    const Terrain* land = terrain();
    if (!land) {
        runtime().log().error(gameObject().path() +
                              " (TerrainCollider): there is no Terrain on the object");
        return nullptr;
    }
    const TerrainGrid& grid = land->heights();
    const Vec3 size = land->size();
    heights_.resize(grid.values.size());
    for (std::size_t i = 0; i < heights_.size(); ++i)
        heights_[i] = grid.values[i] * size.y;
    auto shape = std::make_unique<btHeightfieldTerrainShape>(
        grid.width, grid.depth, heights_.data(), btScalar(0), btScalar(size.y), 1, false);
    // Bullet spaces samples one unit apart, and n samples have n - 1 gaps: 513 over 1000 m gives
    // 1.95 m.
    shape->setLocalScaling(btVector3(size.x / static_cast<float>(grid.width - 1), 1.0f,
                                     size.z / static_cast<float>(grid.depth - 1)));
    shape->buildAccelerator();
    return shape;
}

// Bullet centres a height field on its bounds; the terrain starts at its object's position.
Vec3 TerrainCollider::shapeOrigin(const Vec3&) const {
    const Terrain* land = terrain();
    return land ? land->size() * 0.5f : Vec3(0.0f);
}

}  // namespace offroad
