#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "support/Recorder.h"

namespace offroad {
namespace {

using test::CallLog;
using test::Recorder;

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { Recorder::log = &calls; }
    void TearDown() override { Recorder::log = nullptr; }

    // On an active parent, or none, awake and onEnable are already logged when this returns. Tests
    // that care only about later calls clear the log first.
    Recorder& make(const std::string& name, Transform* parent = nullptr) {
        return rt.createObject(name, parent).addComponent<Recorder>();
    }

    CallLog calls;
    Runtime rt;
};

TEST_F(LifecycleTest, FrameRunsPhasesInContractOrder) {
    make("A");
    rt.frame(0.02f);
    // The first frame also logs awake, enable and start, so it is dropped to leave one steady
    // frame to compare exactly.
    calls.calls.clear();
    rt.frame(0.02f);
    const std::vector<std::string> expected = {"A.fixedUpdate", "A.update", "A.lateUpdate"};
    EXPECT_EQ(calls.calls, expected);
}

TEST_F(LifecycleTest, AwakeAndEnableAtCreationStartBeforeFirstUpdate) {
    make("A");
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"A.awake", "A.onEnable"}));
    rt.frame(1.0f / 60);
    EXPECT_LT(calls.indexOf("A.start"), calls.indexOf("A.update"));
}

// A component that creates another object from inside its frame call.
class Spawner : public Component {
    OFFROAD_COMPONENT(Spawner)
  public:
    void update() override {
        // The flag limits this to one object; without it a new "Late" would appear in each frame
        // and the count of starts would be wrong.
        if (!spawned) rt().createObject("Late").addComponent<Recorder>();
        spawned = true;
    }
    Runtime& rt() { return runtime(); }
    bool spawned = false;
};
OFFROAD_REGISTER(Spawner, Component) {}

TEST_F(LifecycleTest, ObjectCreatedMidFrameStartsBeforeItsFirstUpdate) {
    rt.createObject("S").addComponent<Spawner>();
    rt.frame(1.0f / 60);
    // The new object comes after the spawner, so a pass that read the growing list would reach it
    // in this same frame, before its start.
    EXPECT_FALSE(calls.has("Late.update"))
        << "created during the frame pass, it waits for the next frame";
    rt.frame(1.0f / 60);
    ASSERT_TRUE(calls.has("Late.start"));
    EXPECT_LT(calls.indexOf("Late.start"), calls.indexOf("Late.update"));
    EXPECT_EQ(calls.count("Late.start"), 1);
}

// Switches another object on from inside its own frame call.
class Switcher : public Component {
    OFFROAD_COMPONENT(Switcher)
  public:
    Ref<GameObject> target;
    void update() override {
        // The reference is empty until the test fills it, so earlier frames do nothing.
        if (target) target->setActive(true);
    }
};
OFFROAD_REGISTER(Switcher, Component) {}

TEST_F(LifecycleTest, ObjectSwitchedOnMidFrameStartsBeforeAnyFrameCall) {
    auto& switcher = rt.createObject("S").addComponent<Switcher>();
    Recorder& late = make("Late");  // after the switcher: the pass reaches it in the same frame
    // Switched off before any frame has run, so it has been awakened but not started. That leaves
    // its start due when it is switched on again.
    late.gameObject().setActive(false);
    rt.frame(1.0f / 60);
    switcher.target = Ref<GameObject>(late.gameObject());
    calls.calls.clear();
    rt.frame(1.0f / 60);
    EXPECT_FALSE(calls.has("Late.update")) << "switched on during the pass, it waits";
    EXPECT_FALSE(calls.has("Late.lateUpdate"));
    rt.frame(1.0f / 60);
    ASSERT_TRUE(calls.has("Late.start"));
    for (const char* call : {"Late.fixedUpdate", "Late.update", "Late.lateUpdate"}) {
        // A frame of 1/60 s is shorter than a 0.02 s step and may owe no fixed step, so only calls
        // that were really made are compared.
        if (calls.has(call)) {
            EXPECT_LT(calls.indexOf("Late.start"), calls.indexOf(call)) << call;
        }
    }
    EXPECT_TRUE(calls.has("Late.update"));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    GameObject& parent = rt.createObject("P");
    parent.setActive(false);
    make("C", &parent.transform());
    rt.frame(1.0f / 60);
    EXPECT_FALSE(calls.has("C.awake"));
    // Waking happens inside setActive itself: the checks that follow pass without another frame.
    parent.setActive(true);
    EXPECT_TRUE(calls.has("C.awake"));
    EXPECT_TRUE(calls.has("C.onEnable"));
    rt.frame(1.0f / 60);
    EXPECT_TRUE(calls.has("C.update"));
}

TEST_F(LifecycleTest, DisabledComponentsAndInactiveObjectsGetNoFrameCalls) {
    Recorder& disabled = make("D");
    disabled.setEnabled(false);
    GameObject& hidden = make("H").gameObject();
    hidden.setActive(false);
    rt.runFrames(3, 1.0f / 60);
    EXPECT_FALSE(calls.has("D.update"));
    EXPECT_FALSE(calls.has("H.update"));
    // Both were enabled on creation, so switching them off is reported once more to the component,
    // even though no frame call follows.
    EXPECT_TRUE(calls.has("D.onDisable"));
    EXPECT_TRUE(calls.has("H.onDisable"));
}

// The frame passes skip a class that has no call of its own; each of these has one somewhere
// the description of its class does not show at first sight.
class Counted : public Component {
    OFFROAD_COMPONENT(Counted)
  public:
    int updates = 0;
    int fixedUpdates = 0;
    int lateUpdates = 0;
};
OFFROAD_REGISTER(Counted, Component) {}

// Takes its frame calls from the class between it and Component.
class WithCalls : public Counted {
    OFFROAD_COMPONENT(WithCalls)
  public:
    void update() override { ++updates; }
    void fixedUpdate() override { ++fixedUpdates; }
    void lateUpdate() override { ++lateUpdates; }
};
OFFROAD_REGISTER(WithCalls, Counted) {}

class InheritsCalls : public WithCalls {
    OFFROAD_COMPONENT(InheritsCalls)
};
OFFROAD_REGISTER(InheritsCalls, WithCalls) {}

// Has calls of its own but no description: it runs under its base's type.
class Undescribed : public Counted {
  public:
    void update() override { ++updates; }
    void fixedUpdate() override { ++fixedUpdates; }
    void lateUpdate() override { ++lateUpdates; }
};

TEST_F(LifecycleTest, EveryClassWithFrameCallsGetsThemHoweverItIsDescribed) {
    auto& own = rt.createObject("Own").addComponent<WithCalls>();
    auto& inherited = rt.createObject("Inherited").addComponent<InheritsCalls>();
    auto& undescribed = rt.createObject("Undescribed").addComponent<Undescribed>();
    auto& none = rt.createObject("None").addComponent<Counted>();
    rt.clock().setFixedDeltaTime(1.0f / 60);
    rt.runFrames(3, 1.0f / 60);
    for (const Counted* c : {static_cast<Counted*>(&own), static_cast<Counted*>(&inherited),
                             static_cast<Counted*>(&undescribed)}) {
        EXPECT_EQ(c->updates, 3) << c->gameObject().name();
        EXPECT_EQ(c->fixedUpdates, 3) << c->gameObject().name();
        EXPECT_EQ(c->lateUpdates, 3) << c->gameObject().name();
    }
    EXPECT_EQ(none.updates + none.fixedUpdates + none.lateUpdates, 0);
}

// Switches others on and off from its update, once armed.
class PassSwitcher : public Component {
    OFFROAD_COMPONENT(PassSwitcher)
  public:
    bool armed = false;
    std::vector<Component*> enable, disable;
    std::vector<GameObject*> activate;
    void update() override {
        if (!armed) return;
        armed = false;
        for (Component* c : enable)
            c->setEnabled(true);
        for (Component* c : disable)
            c->setEnabled(false);
        for (GameObject* o : activate)
            o->setActive(true);
    }
};
OFFROAD_REGISTER(PassSwitcher, Component) {}

// A pass calls whoever is switched on by the time it reaches them: those behind the switch in
// creation order in the same pass, those before it from the next pass on.
TEST_F(LifecycleTest, SwitchingMidPassTakesEffectFromTheNextInOrder) {
    Recorder& before = make("Before");
    PassSwitcher& switcher = rt.createObject("Switch").addComponent<PassSwitcher>();
    Recorder& after = make("After");
    Recorder& hidden = make("Hidden");
    Recorder& stopped = make("Stopped");
    rt.frame(1.0f / 60);  // all started
    before.setEnabled(false);
    after.setEnabled(false);
    hidden.gameObject().setActive(false);
    rt.frame(1.0f / 60);
    switcher.enable = {&before, &after};
    switcher.activate = {&hidden.gameObject()};
    switcher.disable = {&stopped};
    switcher.armed = true;
    calls.calls.clear();
    rt.frame(1.0f / 60);
    const std::pair<const char*, bool> made[] = {
        {"Before.update", false}, {"Before.lateUpdate", true}, {"After.update", true},
        {"Hidden.update", true},  {"Stopped.update", false},   {"Stopped.lateUpdate", false},
    };
    for (const auto& [call, expected] : made)
        EXPECT_EQ(calls.has(call), expected) << call;
    calls.calls.clear();
    rt.frame(1.0f / 60);
    for (const char* name : {"Before", "After", "Hidden"})
        EXPECT_TRUE(calls.has(std::string(name) + ".update")) << name;
    EXPECT_FALSE(calls.has("Stopped.update"));
}

TEST_F(LifecycleTest, EngineErrorInOneCallbackLeavesOthersRunning) {
    CaptureSink sink;
    rt.log().addSink(&sink);
    make("Bad").throwInUpdate = true;
    make("Good");
    rt.runFrames(2, 1.0f / 60);
    EXPECT_EQ(calls.count("Good.update"), 2);
    // The exception ends only the update it was thrown from. The same object still gets its
    // lateUpdate in both frames, and the object created after it is updated too.
    EXPECT_EQ(calls.count("Bad.lateUpdate"), 2)
        << "a failing callback returns; the object carries on";
    EXPECT_EQ(sink.count("Bad (Recorder) update: deliberate failure"), 2);
}

TEST_F(LifecycleTest, PhysicsStepsFollowScaledTimeThroughAnAccumulator) {
    make("A");
    rt.clock().setFixedDeltaTime(0.02f);
    // A frame of 0.01 s covers only half a step; the remainder is carried over, so a step falls
    // due in every second frame.
    rt.runFrames(6, 0.01f);  // 0.06 s of game time: three steps
    EXPECT_EQ(calls.count("A.fixedUpdate"), 3);
    rt.clock().setTimeScale(0.0f);
    rt.runFrames(10, 0.01f);
    EXPECT_EQ(calls.count("A.fixedUpdate"), 3) << "no steps while time stands still";
}

// Every fixed step a frame owes runs in it, up to the cap on a long frame's game time.
TEST_F(LifecycleTest, FramesRunEveryFixedStepTheyOwe) {
    struct Case {
        float frameTime;
        int frames;
        int steps;
    };
    // The first three cases each cover one second, and 1 / 0.02 = 50 steps however it is divided.
    // In the last, 0.333 / 0.02 = 16.7, so 16 steps run and the rest is not yet a whole step.
    const Case cases[] = {
        {1.0f / 60, 60, 50},
        {0.02f, 50, 50},
        {0.1f, 10, 50},
        {0.5f, 1, 16},  // a hitch: game time is capped at a third of a second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frames << " frames of " << c.frameTime << " s");
        // A fresh Runtime for each case keeps time left over from the previous one out of the
        // count.
        Runtime runtime;
        Recorder::log = &calls;
        calls.calls.clear();
        runtime.createObject("A").addComponent<Recorder>();
        runtime.clock().setFixedDeltaTime(0.02f);
        runtime.runFrames(c.frames, c.frameTime);
        EXPECT_EQ(calls.count("A.fixedUpdate"), c.steps);
    }
}

TEST(Clock, FrameTimeIsCappedThenScaled) {
    Clock clock;
    clock.setTimeScale(0.5f);
    clock.beginFrame(2.0f);
    // The order matters: 2 s is capped to 1/3 and then halved to 1/6. Scaling first would give 1
    // s, capped to 1/3, twice the expected value.
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0.5f / 3.0f);
    EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), 2.0f) << "real time is not capped";
    EXPECT_FLOAT_EQ(clock.unscaledTime(), 2.0f);
}

TEST(Clock, FixedStepChangeableAndFloored) {
    Clock clock;
    clock.setFixedDeltaTime(0.0f);
    EXPECT_GT(clock.fixedDeltaTime(), 0.0f) << "a zero step would loop forever";
    clock.setFixedDeltaTime(0.01f);
    clock.beginFrame(0.05f);
    // Game time of 0.05 s holds five steps of 0.01 s, which shows that the new length applies to
    // the next frame.
    EXPECT_EQ(clock.takeFixedSteps(100), 5);
}

}  // namespace
}  // namespace offroad

namespace offroad {
namespace {

// A service whose physics step makes the first instance of other services, as a contact report
// that reaches a never-used system does; the loop over the services must survive the list
// growing under it.
template <int N>
struct LateService : Service {
    explicit LateService(Runtime&) {}
};
struct GrowingService : Service {
    explicit GrowingService(Runtime& runtime) : rt(runtime) {}
    void fixedStep(float) override {
        // Counted before the other services are requested, so the total shows how often the pass
        // reached this service.
        ++steps;
        // The first step creates nine services while the Runtime is still going through its
        // services; later steps find them already there. So many additions at once make it likely
        // that a list stored in one block has to move.
        rt.service<LateService<0>>();
        rt.service<LateService<1>>();
        rt.service<LateService<2>>();
        rt.service<LateService<3>>();
        rt.service<LateService<4>>();
        rt.service<LateService<5>>();
        rt.service<LateService<6>>();
        rt.service<LateService<7>>();
        rt.service<LateService<8>>();
    }
    Runtime& rt;
    int steps = 0;
};

TEST(ServicesTest, AServiceMadeDuringAServicePassIsSafe) {
    Runtime rt;
    // This reference is kept across the frames, so the service itself must stay in place while
    // others are added.
    GrowingService& growing = rt.service<GrowingService>();
    rt.runFrames(3, 0.02f);
    // Frames of 0.02 s owe one step each. A skipped or repeated service in the pass would change
    // the 3.
    EXPECT_EQ(growing.steps, 3);
    EXPECT_NE(rt.findService<LateService<8>>(), nullptr);
}

}  // namespace
}  // namespace offroad
