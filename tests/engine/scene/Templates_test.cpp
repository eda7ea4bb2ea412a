/*
 * A template is a tree of objects that stays out of play: its components do not run and a lookup
 * by name does not find it. Instantiating it makes a live copy, and these tests compare copy and
 * template for values, references, pose and switched-off parts. Recorder reports its callbacks to
 * a log shared through a static pointer, which each test sets before building objects and clears
 * at its end, because the log is a local variable.
 */
#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"
#include "support/Recorder.h"

namespace offroad {
namespace {

using test::CallLog;
using test::Recorder;

TEST(Templates, CopyDeepCopiesAndRemapsReferencesInsideTheTree) {
    CallLog calls;
    Recorder::log = &calls;
    Runtime rt;
    GameObject& outside = rt.createObject("Outside");
    GameObject& templ = rt.createTemplate("Bullet");
    GameObject& trail = rt.createObject("Trail", &templ.transform());
    trail.transform().setLocalPosition({0, 0, -1});
    auto& head = templ.addComponent<Recorder>();
    auto& tail = trail.addComponent<Recorder>();
    // Two references stay inside the tree and one leaves it, so the copy has to redirect the first
    // two and keep the third.
    head.target = Ref<GameObject>(trail);
    head.peer = Ref<Recorder>(tail);
    tail.target = Ref<GameObject>(outside);
    head.pings = 3;
    EXPECT_TRUE(calls.calls.empty()) << "template components never run";
    EXPECT_EQ(rt.find("Bullet"), nullptr);

    GameObject& copy = rt.instantiate(templ, {1, 2, 3}, math::fromEuler({0, 90, 0}));
    auto* copyHead = copy.getComponent<Recorder>();
    ASSERT_NE(copyHead, nullptr);
    EXPECT_EQ(copyHead->pings, 3);
    ASSERT_TRUE(copyHead->target);
    EXPECT_NE(copyHead->target.get(), &trail) << "remapped into the copy";
    EXPECT_EQ(copyHead->target->transform().parent(), &copy.transform());
    EXPECT_EQ(copyHead->peer.get(), copyHead->target->getComponent<Recorder>());
    EXPECT_EQ(copyHead->peer->target.get(), &outside) << "references out of the tree stay";
    // The trail sits at (0, 0, -1) below the head. A turn of 90 degrees about y takes that to (-1,
    // 0, 0), and adding the copy's position (1, 2, 3) gives (0, 2, 3).
    const Vec3 trailPos = copyHead->target->transform().position();
    EXPECT_NEAR(trailPos.x, 0.0f, 1e-5);
    EXPECT_NEAR(trailPos.z, 3.0f, 1e-5);
    EXPECT_NEAR(trailPos.y, 2.0f, 1e-5);
    EXPECT_EQ(rt.find("Bullet"), &copy);
    EXPECT_EQ(calls.count("Bullet.awake"), 1);
    EXPECT_EQ(copyHead->positionAtAwake, Vec3(1, 2, 3))
        << "a copy wakes at the pose it was made at";
    EXPECT_EQ(calls.count("Trail.awake"), 1);
    Recorder::log = nullptr;
}

TEST(Templates, CopyKeepsWhichComponentsAreSwitchedOff) {
    CallLog calls;
    Recorder::log = &calls;
    Runtime rt;
    GameObject& templ = rt.createTemplate("Lamp");
    templ.addComponent<Recorder>().setEnabled(false);
    GameObject& off = rt.createObject("Off", &templ.transform());
    off.setActive(false);
    GameObject& copy = rt.instantiate(templ);
    EXPECT_FALSE(copy.getComponent<Recorder>()->enabled());
    EXPECT_FALSE(copy.transform().child(0).gameObject().activeSelf());
    // Without a frame the missing update call would prove nothing.
    rt.frame(1.0f / 60);
    EXPECT_FALSE(calls.has("Lamp.update"));
    EXPECT_FALSE(calls.has("Lamp.onEnable"));
    Recorder::log = nullptr;
}

}  // namespace
}  // namespace offroad
