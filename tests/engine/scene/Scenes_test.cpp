/*
 * Scene changes are requested at one moment and carried out by later frames; these tests pin what
 * stands before, during and after a change. The fixture registers two scenes made by builder
 * functions and loads "First" at once, so each of its tests starts with FirstThing present. Failed
 * requests must leave that scene standing and put the reason in the log. The last test covers work
 * handed to the main thread, which likewise waits for a frame.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace offroad {
namespace {

class ScenesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt.log().addSink(&sink);
        rt.scenes().addScene({0, "First", {}, [](Runtime& r) { r.createObject("FirstThing"); }});
        rt.scenes().addScene({1, "Second", {}, [](Runtime& r) { r.createObject("SecondThing"); }});
        ASSERT_TRUE(rt.scenes().loadNow("First"));
    }
    // Members are destroyed in reverse order, so the sink, declared first, outlives the runtime
    // whose log holds a pointer to it.
    CaptureSink sink;
    Runtime rt;
};

TEST_F(ScenesTest, LoadReplacesTheSceneButKeepsSurvivors) {
    GameObject& keeper = rt.createObject("Keeper");
    rt.dontDestroyOnLoad(keeper);
    rt.scenes().loadScene("Second");
    EXPECT_NE(rt.find("FirstThing"), nullptr) << "the load waits for the end of the frame";
    rt.frame(1.0f / 60);
    EXPECT_EQ(rt.find("FirstThing"), nullptr);
    EXPECT_NE(rt.find("SecondThing"), nullptr);
    EXPECT_EQ(rt.find("Keeper"), &keeper);
    EXPECT_EQ(rt.scenes().activeBuildIndex(), 1);
    EXPECT_TRUE(sink.contains("loaded Second (build index 1)"));
}

TEST_F(ScenesTest, AsyncLoadReportsProgressOverSeveralFrames) {
    auto op = rt.scenes().loadSceneAsync(1);
    std::vector<float> seen;
    // The limit of ten frames keeps a load that never finishes from hanging the test; the
    // assertion after the loop then fails instead.
    while (!op->isDone() && seen.size() < 10) {
        rt.frame(1.0f / 60);
        seen.push_back(op->progress());
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_GE(seen.size(), 3u);
    // Sorted allows equal neighbours: progress may stand still for a frame but must not go back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LT(seen.front(), 1.0f);
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    EXPECT_NE(rt.find("SecondThing"), nullptr);
    EXPECT_EQ(rt.scenes().activeBuildIndex(), 1);
}

TEST_F(ScenesTest, UnknownSceneIsLoggedAndTheSceneStays) {
    // Neither request throws. Both end up in the log, one by index and one by name.
    rt.scenes().loadScene(42);
    rt.scenes().loadScene("Nowhere");
    rt.frame(1.0f / 60);
    EXPECT_TRUE(sink.contains("no scene with build index 42"));
    EXPECT_TRUE(sink.contains("no scene named \"Nowhere\""));
    EXPECT_NE(rt.find("FirstThing"), nullptr);
}

TEST_F(ScenesTest, AFailedLoadMidGameLeavesTheSceneAsItWasWithTheProblemLogged) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("offroad-failed-load-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "prefabs");
    // The scene's first object is valid and the included one is not, so a loader that built as it
    // read would leave BrokenThing behind.
    std::ofstream(dir / "prefabs/Bad.json") << R"({"name": 5})";
    std::ofstream(dir / "Broken.json")
        << R"({"objects": [ {"name": "BrokenThing"}, {"include": "prefabs/Bad.json"} ]})";
    rt.scenes().setContentRoot(dir);
    rt.scenes().addScene({2, "Broken", dir / "Broken.json", {}});
    rt.scenes().addScene({3, "Throws", {}, [](Runtime& r) {
                              // Made before the throw, so there is something to clear away when
                              // the builder fails.
                              r.createObject("HalfBuilt");
                              throw EngineError("builder broke");
                          }});
    GameObject* first = rt.find("FirstThing");
    for (const char* scene : {"Broken", "Throws"}) {
        SCOPED_TRACE(scene);
        rt.scenes().loadScene(scene);
        // The load is due at the end of the first frame; the second shows that the old scene also
        // lasts through the frame after the failure.
        rt.frame(1.0f / 60);
        rt.frame(1.0f / 60);
        // Comparing pointers shows that this is the same object, not one built again under the
        // same name.
        EXPECT_EQ(rt.find("FirstThing"), first) << "the scene that stood is still there";
        EXPECT_EQ(rt.scenes().activeSceneName(), "First");
        EXPECT_EQ(rt.find("BrokenThing"), nullptr);
        EXPECT_EQ(rt.find("HalfBuilt"), nullptr);
        EXPECT_TRUE(sink.contains("scene \"" + std::string(scene) + "\" failed to load"));
    }
    EXPECT_TRUE(sink.contains("prefabs/Bad.json: name: expected a string, got number"));
    EXPECT_TRUE(sink.contains("builder broke"));
    std::filesystem::remove_all(dir);
}

TEST(MainThreadQueue, WorkPostedFromAnotherThreadRunsAtTheStartOfAFrame) {
    Runtime rt;
    int ran = 0;
    // Joining first means the work is already queued when ran is checked, so zero proves that
    // posting does not run it. The counter needs no lock, because the posted work runs later
    // inside frame, on this thread.
    std::thread([&] { rt.mainThread().post([&] { ++ran; }); }).join();
    EXPECT_EQ(ran, 0);
    rt.frame(1.0f / 60);
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace offroad
