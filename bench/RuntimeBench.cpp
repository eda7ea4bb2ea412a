// Per-frame costs of the runtime core: lookups, message dispatch, routine resumes, frame calls
// and scene loads.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {
namespace {

// Measures single runtime operations on made-up scenes, with BenchTicker as the component that
// fills them. Its empty update leaves only the cost of the frame call, its Tick handler gives
// messages a target and its loop gives the scheduler a routine to resume. The lookup, message and
// frame benchmarks build their Runtime before the timed loop, so setup is not counted. The
// create-and-destroy and scene-load benchmarks build one inside it, so its construction and
// teardown are part of their figures.
class BenchTicker : public Component {
    OFFROAD_COMPONENT(BenchTicker)
  public:
    int ticks = 0;
    float speed = 1.0f;
    void update() override {}
    void Tick() { ++ticks; }
    // Never finishes: each resume adds one tick and suspends again until the next frame, so the
    // routine stays alive for as long as it is measured.
    Routine loop() {
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    }
};
OFFROAD_REGISTER(BenchTicker, Component) {
    // The scene-load benchmark sets this field by the same string in its JSON, so the two must
    // match.
    t.field("speed", &BenchTicker::speed);
    t.field("ticks", &BenchTicker::ticks);
    // sendMessage looks the handler up by this string, not by the C++ name.
    t.handler("Tick", &BenchTicker::Tick);
}

void populate(Runtime& rt, int count) {
    for (int i = 0; i < count; ++i) {
        GameObject& o = rt.createObject("Object" + std::to_string(i));
        o.setTag(i % 10 == 0 ? "Tree" : "Rock");
    }
    // Made last and the only object with this name and tag, so a search in creation order would
    // pass all the others first.
    rt.createObject("Needle").setTag("Needle");
}

void BM_FindByName(benchmark::State& state) {
    Runtime rt;
    populate(rt, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(rt.find("Needle"));
}
BENCHMARK(BM_FindByName)->Arg(100)->Arg(10000);

void BM_FindByTag(benchmark::State& state) {
    Runtime rt;
    populate(rt, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(rt.findWithTag("Needle"));
}
BENCHMARK(BM_FindByTag)->Arg(100)->Arg(10000);

// Costs that must grow with the work and no faster: 10 times the objects, at most 10 times the
// time.
void BM_CreateThenDestroy(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Runtime rt;
        std::vector<GameObject*> made;
        made.reserve(static_cast<std::size_t>(count));
        // Odd indices share one name and even ones get their own: 1000 objects give 500 called
        // Rock and 500 distinct names, so both crowded and single-entry names are exercised.
        for (int i = 0; i < count; ++i)
            made.push_back(&rt.createObject(i % 2 ? "Rock" : "Object" + std::to_string(i)));
        for (GameObject* o : made)
            rt.destroy(*o);
        // Timed too, so that removal work left to the frame by destroy is counted.
        rt.frame(1.0f / 60);
        benchmark::DoNotOptimize(rt.objectCount());
    }
}
BENCHMARK(BM_CreateThenDestroy)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FindAmongInactiveNamesakes(benchmark::State& state) {
    Runtime rt;
    // The switched-off namesakes come before the only active one, which find has to reach past
    // them.
    for (int i = 0; i < state.range(0); ++i)
        rt.createObject("Needle").setActive(false);
    rt.createObject("Needle");
    for (auto _ : state)
        benchmark::DoNotOptimize(rt.find("Needle"));
}
BENCHMARK(BM_FindAmongInactiveNamesakes)->Arg(100)->Arg(10000);

// The window draws by asking for every component of a kind, about ten kinds a frame; a level
// holds a few thousand objects and a few dozen of each drawn kind.
void BM_FindObjectsOfType(benchmark::State& state) {
    Runtime rt;
    populate(rt, static_cast<int>(state.range(0)));
    // Fixed at 40 whatever the range, so a difference between the two sizes comes from the objects
    // that hold no such component.
    for (int i = 0; i < 40; ++i)
        rt.createObject("Drawn").addComponent<BenchTicker>();
    for (auto _ : state)
        benchmark::DoNotOptimize(rt.findObjectsOfType<BenchTicker>());
}
BENCHMARK(BM_FindObjectsOfType)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_MessageToFiveComponents(benchmark::State& state) {
    Runtime rt;
    populate(rt, static_cast<int>(state.range(0)));
    GameObject& target = rt.createObject("Target");
    for (int i = 0; i < 5; ++i)
        target.addComponent<BenchTicker>();
    for (auto _ : state)
        benchmark::DoNotOptimize(rt.sendMessage(target, "Tick"));
}
BENCHMARK(BM_MessageToFiveComponents)->Arg(100)->Arg(10000);

void BM_ThousandRoutinesResume(benchmark::State& state) {
    Runtime rt;
    for (int i = 0; i < 1000; ++i) {
        auto& t = rt.createObject("R").addComponent<BenchTicker>();
        t.setEnabled(false);  // only the routines run
        t.startRoutine(t.loop());
    }
    for (auto _ : state)
        rt.frame(1.0f / 60);
}
BENCHMARK(BM_ThousandRoutinesResume);

void BM_FrameOfThousandComponents(benchmark::State& state) {
    Runtime rt;
    for (int i = 0; i < 1000; ++i)
        rt.createObject("C").addComponent<BenchTicker>();
    // Takes any first-frame work of the new components out of the measurement.
    rt.frame(1.0f / 60);
    for (auto _ : state)
        rt.frame(1.0f / 60);
}
BENCHMARK(BM_FrameOfThousandComponents);

void BM_LoadSceneOf2000Objects(benchmark::State& state) {
    nlohmann::json objects = nlohmann::json::array();
    // 200 groups with 9 children each make 2000 objects, 1800 of them carrying a component.
    for (int i = 0; i < 200; ++i) {
        nlohmann::json children = nlohmann::json::array();
        for (int c = 0; c < 9; ++c) {
            children.push_back({{"name", "Part" + std::to_string(c)},
                                {"position", {c, 0, 1}},
                                {"components", {{{"type", "BenchTicker"}, {"speed", 2.5}}}}});
        }
        objects.push_back(
            {{"name", "Group" + std::to_string(i)}, {"tag", "Tree"}, {"children", children}});
    }
    // Serialised once before the loop, so parsing the text is timed but building it is not.
    const std::string text = nlohmann::json{{"name", "Big"}, {"objects", objects}}.dump();
    for (auto _ : state) {
        Runtime rt;
        SceneLoader(rt, ".").loadText(text, "big.json");
        benchmark::DoNotOptimize(rt.objectCount());
    }
}
BENCHMARK(BM_LoadSceneOf2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace offroad
