// Frames of the research canyon's heaviest missions on the real scene and its terrain: the trailer
// drop (of the first five), with the truck hauling the delivered trailer and its loose crates
// down the cutting, and the mud sampling (of the last five), with the ATV churning through the
// first bog while its tyres throw mud lumps (a fixed number of frames, the 8 s the ride through it
// takes, since after that the ATV is out of the mud). The gameplay alone (every game component of
// the level as the frame would call it) and the whole frame with physics.
#include <benchmark/benchmark.h>

#include "bench/Gameplay.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"
#include "game/flow/PauseResumeMenu.h"
#include "game/vehicle/TekerScripti.h"
#include "game/vehicle/Yukler.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTrailerDrop = 1;
constexpr int kMudSampling = 8;
constexpr float kBogEdgeX = 104;  // the first bog spans x 102-138 on the ATV's line
constexpr int kFramesThroughTheBog = 480;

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

BENCHMARK_TEMPLATE(benchmarkGameplayFrame, TrailerDrop)
    ->Name("BM_TrailerDropGameplayFrame")
    ->Unit(benchmark::kMicrosecond);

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

struct MudSampling {
    Runtime rt;
    std::vector<Component*> gameplay;

    MudSampling() {
        loadMission(rt, "Level3", kMudSampling);
        // Gas straight ahead: the ATV, which waits facing the first bog, rides up to its edge;
        // the whole-frame benchmark then plays the frames of its ride on through the mud.
        rt.service<Input>().setAxis("Vertical", 0.6f);
        const GameObject& atv = *rt.find("Vehicles/Vehicle8");
        for (int frame = 0; frame < 3000 && atv.transform().position().x < kBogEdgeX; ++frame)
            rt.frame(kFrame);
        gameplay = gameplayComponents(rt);
    }

    double tyresInMud() const {
        double count = 0;
        for (const TekerScripti* tyre : rt.findObjectsOfType<TekerScripti>())
            count += tyre->inMud ? 1 : 0;
        return count;
    }
};

BENCHMARK_TEMPLATE(benchmarkGameplayFrame, MudSampling)
    ->Name("BM_MudSamplingGameplayFrame")
    ->Unit(benchmark::kMicrosecond);

void BM_MudSamplingWholeFrame(benchmark::State& state) {
    MudSampling level;
    for (auto _ : state)
        level.rt.frame(kFrame);
    state.counters["objects"] = static_cast<double>(level.rt.objectCount());
    state.counters["tyresInMud"] = level.tyresInMud();
    state.counters["failed"] = levelController(level.rt).GameFailed ? 1 : 0;
}
BENCHMARK(BM_MudSamplingWholeFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFramesThroughTheBog)
    ->Repetitions(5);

}  // namespace
}  // namespace offroad
