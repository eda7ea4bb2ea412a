#include "app/PlaytestDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace offroad {
namespace {

constexpr float kSpeed = 25.0f / 3.6f;

DriverSettings settings() {
    DriverSettings s;
    s.speed = kSpeed;
    return s;
}

// A vehicle at the origin facing +z (or pitched up or down by `pitch` degrees).
DriverView facingNorth(float forwardSpeed, float pitch = 0) {
    const float p = glm::radians(pitch);
    return {{0, 0, 0}, {0, std::sin(p), std::cos(p)}, forwardSpeed};
}

// The steering and the speed aimed at, as a driver would choose them, mirroring the situations
// a route puts it in.
TEST(RouteDriverControls, SteerTowardsTheWaypointAndSlowWhereADriverWould) {
    struct Case {
        const char* name;
        DriverView view;
        Vec3 waypoint;
        std::optional<Vec3> next;
        float steerLow, steerHigh;    // the steering it chooses lies in this range
        float targetLow, targetHigh;  // and so does the speed it aims at, as a share of kSpeed
    };
    const std::optional<Vec3> straightOn = Vec3(0, 0, 80);
    const Case cases[] = {
        {"ahead on a straight", facingNorth(kSpeed), {0, 0, 40}, straightOn, -0.01f, 0.01f, 1, 1},
        {"a little to the right", facingNorth(kSpeed), {5, 0, 40}, straightOn, 0.2f, 0.4f, 1, 1},
        {"well to the left", facingNorth(kSpeed), {-30, 0, 30}, straightOn, -1, -1, 0.5f, 0.95f},
        {"behind", facingNorth(kSpeed), {1, 0, -40}, straightOn, 1, 1, 0.3f, 0.4f},
        {"a hairpin just ahead",
         facingNorth(kSpeed),
         {0, 0, 6},
         Vec3(2, 0, -30),
         -0.01f,
         0.01f,
         0.35f,
         0.5f},
        {"a hairpin far ahead",
         facingNorth(kSpeed),
         {0, 0, 60},
         Vec3(2, 0, 20),
         -0.01f,
         0.01f,
         1,
         1},
        {"down a steep slope",
         facingNorth(kSpeed, -20),
         {0, 0, 40},
         straightOn,
         -0.01f,
         0.01f,
         0.5f,
         0.5f},
        {"up a gentle one", facingNorth(kSpeed, 5), {0, 0, 40}, straightOn, -0.01f, 0.01f, 1, 1},
        {"closing on the last waypoint",
         facingNorth(kSpeed),
         {0, 0, 5},
         std::nullopt,
         -0.01f,
         0.01f,
         0.25f,
         0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DriverControls got = chooseControls(c.view, c.waypoint, c.next, settings());
        EXPECT_GE(got.steer, c.steerLow);
        EXPECT_LE(got.steer, c.steerHigh);
        EXPECT_GE(got.targetSpeed, c.targetLow * kSpeed - 1e-3f);
        EXPECT_LE(got.targetSpeed, c.targetHigh * kSpeed + 1e-3f);
    }
}

// The pedals follow the speed: gas below the aim, neither at it, the brake well above it.
TEST(RouteDriverControls, PressTheGasBelowTheAimAndTheBrakeAboveIt) {
    struct Case {
        float speed;  // m/s
        bool gas, brake;
    };
    const Case cases[] = {
        {0, true, false},       {kSpeed * 0.8f, true, false},
        {kSpeed, false, false}, {kSpeed + 3, false, true},
        {-2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        const DriverControls got =
            chooseControls(facingNorth(c.speed), {0, 0, 40}, Vec3(0, 0, 80), settings());
        EXPECT_EQ(got.gas > 0, c.gas);
        EXPECT_EQ(got.brake > 0, c.brake);
    }
    EXPECT_FLOAT_EQ(chooseControls(facingNorth(0), {0, 0, 40}, Vec3(0, 0, 80), settings()).gas, 1);
}

// Frames of (seconds, metres moved since the last, gas down) and whether the detector says stuck
// after the last of them.
TEST(StuckDetector, TellsNoHeadwayWithTheGasDownButNotAStop) {
    struct Frame {
        float dt;
        float moved;
        bool driving;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        bool stuck;
    };
    const Case cases[] = {
        {"no headway for the set time", {{1, 0, true}, {1, 0.2f, true}, {1, 0.2f, true}}, true},
        {"not quite the set time", {{1, 0, true}, {1, 0, true}, {0.9f, 0, true}}, false},
        {"moving steadily",
         {{1, 0.6f, true}, {1, 0.6f, true}, {1, 0.6f, true}, {1, 0.6f, true}},
         false},
        {"waiting at a stop with the gas up", {{1, 0, false}, {1, 0, false}, {5, 0, false}}, false},
        {"a stop restarts the watch", {{2, 0, true}, {1, 0, false}, {2, 0, true}}, false},
        {"a paused game adds no time", {{2, 0, true}, {0, 0, true}, {0, 0, true}}, false},
        {"headway restarts the watch",
         {{2.5f, 0, true}, {0.1f, 1.5f, true}, {2.5f, 0, true}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StuckDetector detector(3, 1);
        Vec3 at(0);
        detector.reset(at);
        bool stuck = false;
        for (const Frame& f : c.frames) {
            at.z += f.moved;
            stuck = detector.update(at, f.dt, f.driving);
        }
        EXPECT_EQ(stuck, c.stuck);
    }
}

}  // namespace
}  // namespace offroad
