#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace offroad {

class Rigidbody;

// The edge of the world: a box the player's vehicle must stay in. By default it is the active
// terrain's ground, `margin` metres wider on every side, down to `depth` metres below the
// terrain's foot; with `fitToTerrain` off, `min` and `max` give it in world space. A vehicle that
// leaves it fails the mission through the level controller, as a rollover does; in free drive,
// which has no mission to fail, it is put back at the pose it started from, at rest.
class LevelBounds : public Component {
    OFFROAD_COMPONENT(LevelBounds)
  public:
    bool fitToTerrain = true;
    float margin = 2;
    float depth = 10;
    Vec3 min{-500.0f};
    Vec3 max{500.0f};

    // Whether a world point lies within the bounds; above them the sky is open.
    bool contains(const Vec3& point) const;

    void update() override;

  private:
    void fit();
    void putBack(GameObject& vehicle, Rigidbody& body);

    bool fitted_ = false;
    bool failed_ = false;
    GameObject* startedWith_ = nullptr;
    Vec3 startPosition_{0.0f};
    Quat startRotation_{1, 0, 0, 0};
};

}  // namespace offroad
