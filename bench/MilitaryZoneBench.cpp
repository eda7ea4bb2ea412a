// A frame of the military zone's ammunition convoy, the heaviest mission of its first half: the
// real scene on its terrain, with the military truck and its three crates crawling through the
// gate turret's zone and stopped in it while the turret fires eight rounds a second at it. The
// gameplay alone (every game component of the level as the frame would call it) and the whole frame
// with physics, rounds in flight included. The damage bar is made deep enough that the truck is not
// shot to pieces while it is measured.
//
// And the same for the breakout, the heaviest of the second half: the military truck crawling up
// road 0 from the bridge through the missile battery's salvo and both turret nests' fire, with the
// gate's visibility markers logging as they are drawn.
#include <benchmark/benchmark.h>

#include "bench/Gameplay.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"
#include "game/missions/Bullet.h"
#include "game/missions/Missile.h"
#include "game/vehicle/CarDamage.h"
#include "game/vehicle/Yukler.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kConvoy = 3;
constexpr float kInTheZone = 86;       // the gate turret's zone runs from z 80 to 120
constexpr int kMeasuredFrames = 1200;  // 20 s under fire

struct Convoy {
    Runtime rt;
    std::vector<Component*> gameplay;

    Convoy() {
        loadMission(rt, "Level4", kConvoy);
        rt.require("GameCanvas/CarDamage").getComponent<CarDamage>()->CarDamages = 1e6f;
        // Gas straight up road 0 from the yard into the zone, then off the gas with the
        // handbrake on: the truck rolls to a stop under the gun.
        Input& input = rt.service<Input>();
        input.setAxis("Vertical", 0.5f);
        GameObject& truck = rt.require("Vehicle3");
        while (truck.transform().position().z < kInTheZone)
            rt.frame(kFrame);
        input.setAxis("Vertical", 0);
        input.pressKey("space");
        gameplay = gameplayComponents(rt);
    }
};

BENCHMARK_TEMPLATE(benchmarkGameplayFrame, Convoy)
    ->Name("BM_ConvoyGameplayFrame")
    ->Unit(benchmark::kMicrosecond);

void BM_ConvoyWholeFrame(benchmark::State& state) {
    Convoy level;
    std::size_t rounds = 0;
    for (auto _ : state) {
        level.rt.frame(kFrame);
        // Counting walks every object: it would cost the frame a third again.
        state.PauseTiming();
        rounds += level.rt.findObjectsOfType<Bullet>().size();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(level.rt.objectCount());
    state.counters["roundsInFlight"] =
        static_cast<double>(rounds) / static_cast<double>(state.iterations());
    state.counters["truckZ"] = level.rt.require("Vehicle3").transform().position().z;
    state.counters["crates"] = static_cast<double>(level.rt.findObjectsOfType<Yukler>().size());
    state.counters["hits"] =
        1e6 - level.rt.require("GameCanvas/CarDamage").getComponent<CarDamage>()->CarDamages;
}
BENCHMARK(BM_ConvoyWholeFrame)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

constexpr int kBreakout = 9;
constexpr float kPastTheTrigger = 556;  // the missile trigger stands at z 552

struct Breakout {
    Runtime rt;
    std::vector<Component*> gameplay;

    Breakout() {
        loadMission(rt, "Level4", kBreakout);
        rt.require("GameCanvas/CarDamage").getComponent<CarDamage>()->CarDamages = 1e6f;
        // Half gas straight up the road: past the trigger the salvo is in the air, and the
        // measured frames carry the truck on into the river nest's zone.
        rt.service<Input>().setAxis("Vertical", 0.5f);
        const GameObject& truck = rt.require("Vehicle9");
        while (truck.transform().position().z < kPastTheTrigger)
            rt.frame(kFrame);
        gameplay = gameplayComponents(rt);
    }
};

BENCHMARK_TEMPLATE(benchmarkGameplayFrame, Breakout)
    ->Name("BM_BreakoutGameplayFrame")
    ->Unit(benchmark::kMicrosecond);

void BM_BreakoutWholeFrame(benchmark::State& state) {
    Breakout level;
    std::size_t rounds = 0;
    std::size_t missiles = 0;
    for (auto _ : state) {
        level.rt.frame(kFrame);
        state.PauseTiming();
        rounds += level.rt.findObjectsOfType<Bullet>().size();
        missiles += level.rt.findObjectsOfType<Missile>().size();
        state.ResumeTiming();
    }
    const auto perFrame = [&](std::size_t n) {
        return static_cast<double>(n) / static_cast<double>(state.iterations());
    };
    state.counters["objects"] = static_cast<double>(level.rt.objectCount());
    state.counters["roundsInFlight"] = perFrame(rounds);
    state.counters["missilesInFlight"] = perFrame(missiles);
    state.counters["truckZ"] = level.rt.require("Vehicle9").transform().position().z;
    state.counters["hits"] =
        1e6 - level.rt.require("GameCanvas/CarDamage").getComponent<CarDamage>()->CarDamages;
}
BENCHMARK(BM_BreakoutWholeFrame)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

}  // namespace
}  // namespace offroad
