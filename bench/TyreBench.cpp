// What the slip-based tyres add to a physics step for a vehicle on four wheels: the slip and
// its grip limit, and the surface under each wheel (the collider's kind and material looked up).
#include <benchmark/benchmark.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/TyreModel.h"
#include "engine/scene/Runtime.h"

namespace offroad {
namespace {

void BM_TyresOfFourWheels(benchmark::State& state) {
    Runtime rt;
    PhysicsWorld& world = rt.service<PhysicsWorld>();
    SurfaceTable surfaces;
    for (const char* name : {"dirt", "grass", "mud", "rock", "sand", "wet"})
        surfaces.set(Surface{name, 0.8f, 0.02f});
    world.setSurfaces(surfaces);
    auto& ground = rt.createObject("Ground").addComponent<BoxCollider>();
    ground.setMaterial("rock");
    const Collider* collider = &ground;
    const tyre::Curve curve;
    float slip = 0.01f;
    for (auto _ : state) {
        float grip = 0;
        for (int wheel = 0; wheel < 4; ++wheel) {
            benchmark::DoNotOptimize(collider);
            const bool terrain = dynamic_cast<const TerrainCollider*>(collider) != nullptr;
            const int surface = world.surfaces().find(collider->material());
            const float combined = tyre::combinedSlip(curve, slip, slip * 40.0f);
            grip += tyre::gripLimit(curve, combined) * world.surfaces().at(surface).grip +
                    (terrain ? 1.0f : 0.0f);
            slip += 1e-4f;
        }
        benchmark::DoNotOptimize(grip);
    }
}
BENCHMARK(BM_TyresOfFourWheels)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace offroad
