// A frame of the military zone's breakout, the heaviest mission of its second half: the real scene
// on its terrain, with the military truck crawling up road 0 from the bridge through the missile
// battery's salvo and both turret nests' fire, rounds and missiles in flight and the gate's
// visibility markers logging as they are drawn. The gameplay alone (every game component of the
// level as the frame would call it) and the whole frame with physics. The damage bar is made deep
// enough that the truck is not shot to pieces while it is measured.
#include <benchmark/benchmark.h>

#include "bench/Gameplay.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"
#include "game/missions/Bullet.h"
#include "game/missions/Missile.h"
#include "game/vehicle/CarDamage.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBreakout = 9;
constexpr float kPastTheTrigger = 556;  // the missile trigger stands at z 552
constexpr int kMeasuredFrames = 1200;   // 20 s up the road under fire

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

void BM_BreakoutGameplayFrame(benchmark::State& state) {
    Breakout level;
    Clock& clock = level.rt.clock();
    for (auto _ : state)
        gameplayFrame(clock, level.gameplay);
    state.counters["components"] = static_cast<double>(level.gameplay.size());
}
BENCHMARK(BM_BreakoutGameplayFrame)->Unit(benchmark::kMicrosecond);

void BM_BreakoutWholeFrame(benchmark::State& state) {
    Breakout level;
    std::size_t rounds = 0;
    std::size_t missiles = 0;
    for (auto _ : state) {
        level.rt.frame(kFrame);
        rounds += level.rt.findObjectsOfType<Bullet>().size();
        missiles += level.rt.findObjectsOfType<Missile>().size();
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
