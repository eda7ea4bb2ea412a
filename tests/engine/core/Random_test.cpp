/*
 * Checks that random points stay within the unit sphere, spread over all of it, and repeat for
 * equal seeds.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

namespace offroad {
namespace {

TEST(RandomTest, InsideUnitSphereStaysInsideAndFillsEveryOctant) {
    Random random(7);
    int octants[8] = {};
    for (int i = 0; i < 4000; ++i) {
        const Vec3 p = random.insideUnitSphere();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        // The three signs form an index from 0 to 7. An even spread puts about 500 points in each.
        ++octants[(p.x > 0) | (p.y > 0) << 1 | (p.z > 0) << 2];
    }
    for (int count : octants)
        EXPECT_GT(count, 350);
}

TEST(RandomTest, TheSameSeedGivesTheSameDraws) {
    Random a(3), b(3);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.insideUnitSphere(), b.insideUnitSphere());
}

}  // namespace
}  // namespace offroad
