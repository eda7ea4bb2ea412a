/*
 * Checks two pure functions: one folds a running value into a back-and-forth wave, the other finds
 * a point on a smooth curve for a share from 0 to 1.
 */
#include "engine/core/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace offroad::math {
namespace {

TEST(PingPongTest, TriangleWave) {
    struct Row {
        float t, length, expected;
    };
    // With length 5 a full cycle is 10, so 7 is on the way back at 10 - 7 = 3, and -2 mirrors to
    // 2. A zero, negative or NaN length gives 0.
    const Row rows[] = {
        {0, 5, 0},  {2.5f, 5, 2.5f},      {5, 5, 5},
        {7, 5, 3},  {10, 5, 0},           {12, 5, 2},
        {-2, 5, 2}, {0.05f, 0.1f, 0.05f}, {0.15f, 0.1f, 0.05f},
        {3, 0, 0},  {3, -1, 0},           {3, NAN, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "t=" << row.t << " length=" << row.length);
        EXPECT_NEAR(pingPong(row.t, row.length), row.expected, 1e-5f);
    }
}

TEST(PointOnPathTest, PassesThroughEveryPointAtEqualShares) {
    const std::vector<Vec3> path{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 5, 10}};
    for (size_t i = 0; i < path.size(); ++i) {
        SCOPED_TRACE(i);
        // Four points make three spans, so point i lies at i / 3.
        const Vec3 p = pointOnPath(path, static_cast<float>(i) / 3);
        EXPECT_NEAR(glm::distance(p, path[i]), 0, 1e-4f);
    }
}

TEST(PointOnPathTest, IsSmoothAcrossAPoint) {
    // The path turns a right angle at share 0.5. On straight segments the two steps would differ
    // by about 0.028, far over the tolerance.
    const std::vector<Vec3> path{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    const float e = 1e-3f;
    const Vec3 before = pointOnPath(path, 0.5f) - pointOnPath(path, 0.5f - e);
    const Vec3 after = pointOnPath(path, 0.5f + e) - pointOnPath(path, 0.5f);
    EXPECT_NEAR(glm::distance(before, after), 0, 1e-3f);
}

TEST(PointOnPathTest, DegenerateAndOutOfRangeInputs) {
    const std::vector<Vec3> none;
    const std::vector<Vec3> one{{1, 2, 3}};
    const std::vector<Vec3> two{{0, 0, 0}, {4, 0, 0}};
    EXPECT_EQ(pointOnPath(none, 0.5f), Vec3(0));
    EXPECT_EQ(pointOnPath(one, 0.7f), Vec3(1, 2, 3));
    EXPECT_NEAR(pointOnPath(two, 0.25f).x, 1.0f, 1e-5f);
    // Shares below 0 and NaN give the first point, shares above 1 the last.
    EXPECT_EQ(pointOnPath(two, -1), two[0]);
    EXPECT_NEAR(glm::distance(pointOnPath(two, 2), two[1]), 0, 1e-5f);
    EXPECT_EQ(pointOnPath(two, NAN), two[0]);
}

}  // namespace
}  // namespace offroad::math
