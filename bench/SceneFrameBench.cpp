// Frame costs that grow with the size of a scene rather than with what is going on in it: the
// behaviours of switched-off states, the visibility pass over every renderer, world poses of
// objects deep in a hierarchy.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Visibility.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {
namespace {

class FrameTicker : public Component {
    OFFROAD_COMPONENT(FrameTicker)
  public:
    int ticks = 0;
    void update() override { ++ticks; }
    void lateUpdate() override { ++ticks; }
    void fixedUpdate() override { ++ticks; }
};
OFFROAD_REGISTER(FrameTicker, Component) {}

// 200 running behaviours, and range(0) more under switched-off parents, ten to a parent, as
// the states of a level not being played hold theirs.
void BM_FrameWithSleepingBehaviours(benchmark::State& state) {
    Runtime rt;
    for (int i = 0; i < 200; ++i)
        rt.createObject("Awake").addComponent<FrameTicker>();
    for (int i = 0; i < state.range(0) / 10; ++i) {
        GameObject& stateRoot = rt.createObject("State");
        for (int c = 0; c < 10; ++c)
            rt.createObject("Part", &stateRoot.transform()).addComponent<FrameTicker>();
        stateRoot.setActive(false);
    }
    rt.frame(1.0f / 60);
    for (auto _ : state)
        rt.frame(1.0f / 60);
}
BENCHMARK(BM_FrameWithSleepingBehaviours)->Arg(0)->Arg(2000)->Arg(10000);

// range(0) cubes three levels down in props whose roots stand still, half of them in view of
// the main camera.
void BM_VisibilityPass(benchmark::State& state) {
    Runtime rt;
    GameObject& eye = rt.createObject("Eye");
    eye.setTag("MainCamera");
    eye.addComponent<Camera>();
    const MeshPtr cube = std::make_shared<Mesh>(*Mesh::primitive("Cube"));
    for (int i = 0; i < state.range(0); ++i) {
        Transform& prop = rt.createObject("Prop").transform();
        prop.setPosition({static_cast<float>(i % 40) - 20.0f, 0.0f,
                          (i % 2 ? 1.0f : -1.0f) * (5.0f + static_cast<float>(i / 40))});
        Transform& part = rt.createObject("Part", &prop).transform();
        part.setLocalEulerAngles({0.0f, 30.0f, 0.0f});
        GameObject& mesh = rt.createObject("Mesh", &part);
        mesh.transform().setLocalPosition({0.0f, 0.5f, 0.0f});
        mesh.addComponent<MeshFilter>().setSharedMesh(cube);
        mesh.addComponent<MeshRenderer>();
    }
    rt.frame(1.0f / 60);
    Visibility& visibility = rt.service<Visibility>();
    for (auto _ : state)
        visibility.visibilityPass();
}
BENCHMARK(BM_VisibilityPass)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The world position of the end of a chain eight deep, asked for again with nothing moved.
void BM_WorldPositionDeepInAHierarchy(benchmark::State& state) {
    Runtime rt;
    Transform* t = &rt.createObject("Link").transform();
    for (int i = 0; i < 7; ++i) {
        t = &rt.createObject("Link", t).transform();
        t->setLocalPosition({0.0f, 1.0f, 0.5f});
        t->setLocalEulerAngles({5.0f, 10.0f, 0.0f});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(t->position());
}
BENCHMARK(BM_WorldPositionDeepInAHierarchy);

}  // namespace
}  // namespace offroad
