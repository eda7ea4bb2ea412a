// One physics step of a career-sized level: a terrain, a vehicle driving on four wheels, 200
// loose boxes and 50 trigger volumes.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Runtime.h"

namespace offroad {
namespace {

// Fifty steps make one simulated second.
constexpr float kStep = 0.02f;

// Builds the scene and lets it settle before a benchmark times anything. The runtime owns the
// objects; the two lists only point to components in it and are valid as long as it lives.
struct Level {
    Runtime rt;
    std::vector<Rigidbody*> boxes;
    std::vector<WheelCollider*> wheels;

    Level() {
        // The fixed seed gives every run the same layout. Boxes and triggers draw from this one
        // generator in turn, so reordering the make calls or adding draws changes the positions
        // and makes timings hard to compare.
        rt.random().seed(7);
        makeTerrain();
        makeVehicle();
        makeBoxes();
        makeTriggers();
        // Let everything land and settle.
        for (int i = 0; i < 300; ++i)
            world().fixedStep(kStep);
        // Torque comes only after the 300 settling steps, 6 simulated seconds, so the vehicle has
        // time to land before it is driven.
        for (WheelCollider* w : wheels)
            w->motorTorque = 250;
    }

    PhysicsWorld& world() { return rt.service<PhysicsWorld>(); }

    // 500 × 500 m of rolling hills, 129 × 129 samples.
    void makeTerrain() {
        GameObject& o = rt.createObject("Terrain");
        // Shifting by half of the 500 m size centres the terrain on the origin, around which
        // everything else is placed.
        o.transform().setPosition({-250, 0, -250});
        Terrain& t = o.addComponent<Terrain>();
        t.setSize({500, 40, 500});
        TerrainGrid heights = TerrainGrid::filled(129, 129, 0.0f);
        for (int z = 0; z < 129; ++z) {
            for (int x = 0; x < 129; ++x) {
                // Rows run along x, one row per z. The values are fractions of the 40 m height and
                // stay between 0.4 and 0.6, so the hills lie between 16 and 24 m. The heights at
                // which the other objects start depend on this range.
                heights.values[static_cast<std::size_t>(z * 129 + x)] =
                    0.5f + 0.1f * std::sin(x * 0.15f) * std::cos(z * 0.11f);
            }
        }
        t.setHeights(heights);
        o.addComponent<TerrainCollider>();
    }

    void makeVehicle() {
        GameObject& car = rt.createObject("Vehicle");
        // The ground here is about 20.4 m high, so the vehicle starts above it and drops onto its
        // wheels.
        car.transform().setPosition({0, 23, -60});
        car.addComponent<BoxCollider>().setSize({1.8f, 0.6f, 4.2f});
        Rigidbody& body = car.addComponent<Rigidbody>();
        body.setMass(1500);
        // Lowering the centre of mass makes the vehicle less likely to tip over on the slopes.
        body.setCenterOfMass({0, -0.4f, 0});
        const Vec3 places[] = {
            {-0.9f, -0.2f, 1.4f}, {0.9f, -0.2f, 1.4f}, {-0.9f, -0.2f, -1.4f}, {0.9f, -0.2f, -1.4f}};
        for (const Vec3& place : places) {
            GameObject& w = rt.createObject("Wheel", &car.transform());
            w.transform().setLocalPosition(place);
            WheelCollider& wheel = w.addComponent<WheelCollider>();
            wheel.radius = 0.45f;
            wheels.push_back(&wheel);
        }
    }

    void makeBoxes() {
        for (int i = 0; i < 200; ++i) {
            GameObject& o = rt.createObject("Box");
            // 25 m is a metre above the highest possible hilltop, so no box has its centre
            // underground at the start.
            o.transform().setPosition(
                {rt.random().range(-50.0f, 50.0f), 25, rt.random().range(-50.0f, 50.0f)});
            o.addComponent<BoxCollider>();
            boxes.push_back(&o.addComponent<Rigidbody>());
        }
    }

    void makeTriggers() {
        for (int i = 0; i < 50; ++i) {
            GameObject& o = rt.createObject("Zone");
            // Zones are 8 m high and centred at 20 m, so they span 16 to 24 m, exactly the range
            // of the hills, and reach the surface wherever they land.
            o.transform().setPosition(
                {rt.random().range(-80.0f, 80.0f), 20, rt.random().range(-80.0f, 80.0f)});
            BoxCollider& zone = o.addComponent<BoxCollider>();
            zone.setSize({10, 8, 10});
            zone.setTrigger(true);
        }
    }
};

// Boxes at rest fall asleep, as they do in a level most of the time.
void BM_PhysicsStep_Settled(benchmark::State& state) {
    Level level;
    for (auto _ : state)
        level.world().fixedStep(kStep);
}
BENCHMARK(BM_PhysicsStep_Settled)->Unit(benchmark::kMicrosecond);

// The worst case: every box awake and in contact every step.
void BM_PhysicsStep_AllAwake(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        // Waking is repeated before each step because a box at rest may fall asleep again. The 200
        // calls are part of the measured time.
        for (Rigidbody* box : level.boxes)
            box->wakeUp();
        level.world().fixedStep(kStep);
    }
}
BENCHMARK(BM_PhysicsStep_AllAwake)->Unit(benchmark::kMicrosecond);

// Everything in the air at once: the boxes dropped again and again.
void BM_PhysicsStep_Falling(benchmark::State& state) {
    Level level;
    int step = 0;
    for (auto _ : state) {
        // Lifts the boxes on the very first step and then every 60 steps, or 1.2 simulated
        // seconds. A fall of 5 m takes about one second, so on level ground a box is down again
        // shortly before the next lift. The timer is paused so that moving the boxes does not
        // count.
        if (step++ % 60 == 0) {
            state.PauseTiming();
            for (Rigidbody* box : level.boxes)
                box->setPosition(box->position() + Vec3(0, 5, 0));
            state.ResumeTiming();
        }
        level.world().fixedStep(kStep);
    }
}
BENCHMARK(BM_PhysicsStep_Falling)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace offroad
