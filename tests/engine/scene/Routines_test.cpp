/*
 * Checks when routines started on a component resume and what ends them. Timed supplies routines
 * that bump counters after scaled, real or per-frame waits, and the tests drive them with fixed
 * frame times and compare the counters. Routines end by finishing, by throwing, or when their
 * component or object is destroyed or deactivated; running() shows that none linger.
 */
#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {
namespace {

class Timed : public Component {
    OFFROAD_COMPONENT(Timed)
  public:
    int scaledDone = 0;
    int realDone = 0;
    int frames = 0;
    Routine scaled(double s) {
        co_await waitSeconds(s);
        ++scaledDone;
    }
    Routine real(double s) {
        co_await waitRealSeconds(s);
        ++realDone;
    }
    // Counts before it waits, so frames is one more than the number of frames run since the start.
    Routine everyFrame() {
        for (;;) {
            ++frames;
            co_await nextFrame();
        }
    }
    Routine failing() {
        // Waiting first makes the throw happen during a frame rather than inside startRoutine.
        co_await nextFrame();
        throw EngineError("routine broke");
    }
};
OFFROAD_REGISTER(Timed, Component) {}

constexpr float kFrame = 1.0f / 60;

TEST(Routines, ScaledWaitsStopAtTimeScaleZeroWhileRealWaitsGoOn) {
    Runtime rt;
    auto& t = rt.createObject("T").addComponent<Timed>();
    t.startRoutine(t.scaled(0.5));
    t.startRoutine(t.real(0.5));
    rt.clock().setTimeScale(0.0f);
    // 60 frames are one second of real time, twice the wait, but no game time at scale zero.
    rt.runFrames(60, kFrame);
    EXPECT_EQ(t.scaledDone, 0);
    EXPECT_EQ(t.realDone, 1);
    rt.clock().setTimeScale(1.0f);
    // The scaled wait starts from nothing here: 31 frames are about 0.517 s, just past its 0.5 s.
    rt.runFrames(31, kFrame);
    EXPECT_EQ(t.scaledDone, 1);
}

// Game time grows by float frame times, which rarely add up to a wait exactly: a wait must end
// on the frame its time is reached, not one frame late because the sum fell short by rounding.
TEST(Routines, WaitEndsOnTheFrameItsTimeIsReached) {
    struct Case {
        float frameTime;
        double wait;
        int frames;
    };
    // frames is the wait divided by the frame time, such as 0.3 / 0.1 = 3. Nothing may finish in
    // the first two frames, and both waits must finish in the third.
    const Case cases[] = {
        {1.0f / 60, 1.0, 60}, {1.0f / 60, 0.5, 30}, {0.02f, 1.0, 50},
        {0.02f, 0.1, 5},      {0.1f, 1.0, 10},      {0.1f, 0.3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.wait << " s at " << c.frameTime << " s a frame");
        Runtime rt;
        auto& t = rt.createObject("T").addComponent<Timed>();
        t.startRoutine(t.scaled(c.wait));
        t.startRoutine(t.real(c.wait));
        rt.runFrames(c.frames - 1, c.frameTime);
        EXPECT_EQ(t.scaledDone + t.realDone, 0) << "a frame early";
        rt.frame(c.frameTime);
        EXPECT_EQ(t.scaledDone, 1);
        EXPECT_EQ(t.realDone, 1);
    }
}

TEST(Routines, SeveralRunAtOnceAndStopWhenTheObjectIsDeactivated) {
    Runtime rt;
    auto& t = rt.createObject("T").addComponent<Timed>();
    t.startRoutine(t.everyFrame());
    t.startRoutine(t.scaled(0.1));
    EXPECT_EQ(t.frames, 1) << "a routine runs to its first wait at once";
    rt.runFrames(3, kFrame);
    EXPECT_EQ(t.frames, 4);
    t.gameObject().setActive(false);
    // Switching the object back on must not revive its routines. The ten frames after it last
    // about 0.167 s, longer than the 0.1 s wait, so scaledDone would reach 1 if that routine had
    // survived.
    t.gameObject().setActive(true);
    rt.runFrames(10, kFrame);
    EXPECT_EQ(t.frames, 4);
    EXPECT_EQ(t.scaledDone, 0);
    EXPECT_EQ(rt.routines().running(), 0u);
}

TEST(Routines, StopWithTheirComponent) {
    Runtime rt;
    auto& t = rt.createObject("T").addComponent<Timed>();
    t.startRoutine(t.everyFrame());
    // Destroys the component alone; its object stays.
    rt.destroy(t);
    rt.runFrames(3, kFrame);
    EXPECT_EQ(rt.routines().running(), 0u);
}

TEST(Routines, StopWithTheirObjectAtTheEndOfTheFrameItIsDestroyedIn) {
    Runtime rt;
    GameObject& parent = rt.createObject("Parent");
    auto& t = rt.createObject("T", &parent.transform()).addComponent<Timed>();
    t.startRoutine(t.everyFrame());
    t.startRoutine(t.scaled(5));
    // The routines belong to a child of the destroyed object, and the five-second wait is far from
    // over, so only the destroy can end it within one frame.
    rt.destroy(parent);
    rt.frame(kFrame);
    EXPECT_EQ(rt.routines().running(), 0u);
}

TEST(Routines, FailingRoutineEndsAndIsLogged) {
    Runtime rt;
    CaptureSink sink;
    rt.log().addSink(&sink);
    auto& t = rt.createObject("T").addComponent<Timed>();
    t.startRoutine(t.failing());
    t.startRoutine(t.everyFrame());
    rt.runFrames(3, kFrame);
    EXPECT_TRUE(sink.contains("routine: routine broke"));
    // One count at the start plus one for each of three frames.
    EXPECT_EQ(t.frames, 4) << "the other routine goes on";
    EXPECT_EQ(rt.routines().running(), 1u);
}

}  // namespace
}  // namespace offroad
