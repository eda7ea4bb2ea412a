// A frame of the mountain rescue's night convoy, its heaviest mission: the real scene on its
// terrain, with the truck driven down the swamp track into the first bog, in the fog, its tyres
// throwing mud. The gameplay alone (every game component of the level as the frame would call
// it) and the whole frame with physics.
#include <benchmark/benchmark.h>

#include "bench/Gameplay.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kNightConvoy = 5;

struct NightConvoy {
    Runtime rt;
    std::vector<Component*> gameplay;
    float setupX = 0;

    NightConvoy() {
        loadMission(rt, "Level5", kNightConvoy);
        // Full gas straight ahead: the swamp track runs east from the truck's start and the first
        // bog begins 110 m on.
        rt.service<Input>().setAxis("Vertical", 1.0f);
        rt.runFrames(1200, kFrame);
        setupX = rt.findWithTag("Player")->transform().position().x;
        gameplay = gameplayComponents(rt);
    }
};

BENCHMARK_TEMPLATE(benchmarkGameplayFrame, NightConvoy)
    ->Name("BM_NightConvoyGameplayFrame")
    ->Unit(benchmark::kMicrosecond);

void BM_NightConvoyWholeFrame(benchmark::State& state) {
    NightConvoy level;
    for (auto _ : state)
        level.rt.frame(kFrame);
    const GameObject* truck = level.rt.findWithTag("Player");
    state.counters["setupX"] = level.setupX;
    state.counters["objects"] = static_cast<double>(level.rt.objectCount());
    state.counters["truckX"] = truck ? truck->transform().position().x : 0.0f;
    state.counters["truckDrag"] = truck ? truck->getComponent<Rigidbody>()->drag() : 0.0f;
}
// Twenty seconds of driving: about as long as the truck takes through the first bog.
BENCHMARK(BM_NightConvoyWholeFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace offroad
