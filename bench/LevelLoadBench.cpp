// Loading a level scene of the game's own content as the game does, with its generated terrain:
// the build list, the scene file and its prefabs, the terrain file, and the first frame, in which
// the physics world builds the terrain's height field. Goal: under 50 ms for the largest level.
// Also the cost of making a level terrain from its description, which `offroad terrain` and
// `offroad check` pay.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/physics/TerrainGenerator.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace offroad {
namespace {

const std::filesystem::path kContent = OFFROAD_CONTENT_DIR;

void BM_LoadLevelScene(benchmark::State& state) {
    const int buildIndex = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            Runtime rt;
            rt.scenes().loadBuildList(kContent / "build.json");
            const SceneEntry* scene = rt.scenes().byIndex(buildIndex);
            state.ResumeTiming();
            const bool loaded = rt.scenes().loadNow(scene->name);
            rt.frame(1.0f / 60.0f);
            benchmark::DoNotOptimize(loaded);
            state.PauseTiming();
        }  // tearing the level down is not part of loading it
        state.ResumeTiming();
    }
}
// The tutorial and the four career scenes.
BENCHMARK(BM_LoadLevelScene)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

void BM_GenerateLevelTerrain(benchmark::State& state) {
    const TerrainDescription d = readTerrainDescription(kContent / "terrains" / "Level5.json");
    for (auto _ : state)
        benchmark::DoNotOptimize(generateTerrain(d).data.heights.values.data());
}
BENCHMARK(BM_GenerateLevelTerrain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace offroad
