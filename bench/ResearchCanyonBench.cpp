// A frame of the research canyon's trailer drop, the heaviest mission of its first five: the
// real scene on its terrain, with the truck hauling the delivered trailer and its loose crates down
// the cutting. The gameplay alone (every game component of the level as the frame would call it)
// and the whole frame with physics.
#include <benchmark/benchmark.h>

#include "bench/Gameplay.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"
#include "game/vehicle/Yukler.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTrailerDrop = 1;

struct TrailerDrop {
    Runtime rt;
    std::vector<Component*> gameplay;

    TrailerDrop() {
        loadMission(rt, "Level3", kTrailerDrop);
        // Half gas straight ahead: the truck rolls into the drop point, the cut hitches the
        // trailer behind it four seconds later, and it sets off down the cutting with the load.
        rt.service<Input>().setAxis("Vertical", 0.5f);
        rt.runFrames(720, kFrame);
        gameplay = gameplayComponents(rt);
    }
};

void BM_TrailerDropGameplayFrame(benchmark::State& state) {
    TrailerDrop level;
    Clock& clock = level.rt.clock();
    for (auto _ : state)
        gameplayFrame(clock, level.gameplay);
    state.counters["components"] = static_cast<double>(level.gameplay.size());
}
BENCHMARK(BM_TrailerDropGameplayFrame)->Unit(benchmark::kMicrosecond);

void BM_TrailerDropWholeFrame(benchmark::State& state) {
    TrailerDrop level;
    for (auto _ : state)
        level.rt.frame(kFrame);
    state.counters["objects"] = static_cast<double>(level.rt.objectCount());
    state.counters["crates"] = static_cast<double>(level.rt.findObjectsOfType<Yukler>().size());
    const GameObject* trailer = level.rt.find("States/State1/TrailerDrop/Trailer");
    state.counters["hitched"] = trailer && trailer->activeInHierarchy() ? 1 : 0;
}
BENCHMARK(BM_TrailerDropWholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace offroad
