#pragma once

#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace offroad {

// Seedable random numbers; the same seed gives the same run.
class Random {
  public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}

    void seed(std::uint64_t seed) { engine_.seed(seed); }
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive for an empty range.
    int range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    float value() { return range(0.0f, 1.0f); }
    // A point drawn uniformly from the solid ball of radius 1 (a camera shake's offset).
    Vec3 insideUnitSphere();

  private:
    std::mt19937_64 engine_;
};

}  // namespace offroad
