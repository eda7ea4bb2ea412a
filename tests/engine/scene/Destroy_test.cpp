/*
 * Checks that destroying happens in two stages: references and lookups go empty during the call,
 * while callbacks and the drop in object count wait for the end of a frame. The fixture points the
 * static Recorder::log at its own CallLog, so each test reads what the components were told from
 * calls. Tests therefore look once right after rt.destroy and again after running a frame.
 */
#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"
#include "support/Recorder.h"

namespace offroad {
namespace {

using test::CallLog;
using test::Recorder;

class DestroyTest : public ::testing::Test {
  protected:
    void SetUp() override { Recorder::log = &calls; }
    // The pointer is static and outlives the fixture, so it must be cleared before calls goes
    // away.
    void TearDown() override { Recorder::log = nullptr; }
    CallLog calls;
    Runtime rt;
};

TEST_F(DestroyTest, DeferredToFrameEndButReadsDestroyedAtOnce) {
    GameObject& o = rt.createObject("Doomed");
    auto& r = o.addComponent<Recorder>();
    Ref<GameObject> ref(o);
    Ref<Recorder> compRef(r);
    rt.frame(1.0f / 60);
    // Only marks the object: o and r can still be used until the next frame ends, which is why
    // o.destroyed() can be asked below.
    rt.destroy(o);
    EXPECT_TRUE(o.destroyed());
    EXPECT_FALSE(ref);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(rt.find("Doomed"), nullptr);
    EXPECT_FALSE(calls.has("Doomed.onDestroy")) << "components are told at the end of the frame";
    EXPECT_FALSE(Ref<GameObject>(o)) << "a reference taken after the destroy reads empty too";
    EXPECT_FALSE(Ref<Transform>(o.transform()));
    // The doomed object is still counted here, although find no longer returns it.
    const std::size_t before = rt.objectCount();
    rt.frame(1.0f / 60);
    EXPECT_TRUE(calls.has("Doomed.onDisable"));
    EXPECT_TRUE(calls.has("Doomed.onDestroy"));
    EXPECT_EQ(rt.objectCount(), before - 1);
}

TEST_F(DestroyTest, ChildrenGoWithTheirParent) {
    GameObject& parent = rt.createObject("P");
    GameObject& child = rt.createObject("C", &parent.transform());
    child.addComponent<Recorder>();
    Ref<GameObject> childRef(child);
    rt.destroy(parent);
    // The child was never passed to destroy; its reference empties because its parent is doomed.
    EXPECT_FALSE(childRef);
    rt.frame(1.0f / 60);
    EXPECT_TRUE(calls.has("C.onDestroy"));
    EXPECT_EQ(rt.objectCount(), 0u);
}

TEST_F(DestroyTest, WhatJoinsADoomedTreeGoesWithIt) {
    GameObject& group = rt.createObject("Group");
    rt.destroy(group);
    // Group is already doomed when this child is made, so the child has to inherit that state on
    // creation. The moved object below covers the other way in, setParent.
    const Ref<Recorder> madeUnder(
        rt.createObject("Late", &group.transform()).addComponent<Recorder>());
    GameObject& moved = rt.createObject("Moved");
    const Ref<Recorder> movedIn(moved.addComponent<Recorder>());
    moved.transform().setParent(&group.transform());
    rt.runFrames(3, 1.0f / 60);
    EXPECT_FALSE(madeUnder);
    EXPECT_FALSE(movedIn);
    EXPECT_TRUE(calls.has("Late.onDestroy"));
}

// A child destroyed before its parent in the same frame is freed once, with the parent; the
// objects around them keep their names, tags and places.
TEST_F(DestroyTest, TreesDestroyedTogetherInAnyOrderLeaveTheRestFindable) {
    GameObject& keep = rt.createObject("Rock");
    keep.setTag("Stone");
    GameObject& parent = rt.createObject("Rock");
    GameObject& child = rt.createObject("Pebble", &parent.transform());
    child.setTag("Stone");
    for (int i = 0; i < 5; ++i)
        rt.createObject("Sand" + std::to_string(i));
    GameObject& last = rt.createObject("Last");
    rt.destroy(child);
    rt.destroy(parent);
    // require looks each one up by name, so the remaining names must stay findable while others
    // are already marked.
    for (int i = 0; i < 5; ++i)
        rt.destroy(rt.require("Sand" + std::to_string(i)));
    rt.frame(1.0f / 60);
    // Nine objects were made and seven destroyed (Pebble, the second Rock and five Sands), which
    // leaves keep and last.
    EXPECT_EQ(rt.objectCount(), 2u);
    EXPECT_EQ(rt.find("Rock"), &keep);
    EXPECT_EQ(rt.findAllWithTag("Stone"), std::vector<GameObject*>{&keep});
    EXPECT_EQ(rt.find("Last"), &last);
    EXPECT_EQ(rt.find("Pebble"), nullptr);
    EXPECT_EQ(rt.find("Sand0"), nullptr);
    // A name whose objects have all gone can be taken again.
    GameObject& again = rt.createObject("Sand0");
    EXPECT_EQ(rt.find("Sand0"), &again);
    keep.setName("Boulder");
    EXPECT_EQ(rt.find("Rock"), nullptr);
    EXPECT_EQ(rt.find("Boulder"), &keep);
}

TEST_F(DestroyTest, SingleComponentLeavesTheObject) {
    GameObject& o = rt.createObject("O");
    auto& r = o.addComponent<Recorder>();
    rt.destroy(r);
    // The lookup misses the component at once, but the component list is only checked after a
    // frame.
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    rt.frame(1.0f / 60);
    EXPECT_EQ(o.components().size(), 1u) << "only the transform stays";
    EXPECT_THROW(rt.destroy(o.transform()), EngineError);
}

TEST_F(DestroyTest, DelayedDestroyWaitsGameTime) {
    GameObject& o = rt.createObject("Later");
    Ref<GameObject> ref(o);
    rt.destroy(o, 0.5f);
    // 29 frames are about 0.483 s, short of the 0.5 s delay; two more make about 0.517 s. Stepping
    // past the 30th frame keeps float rounding out of the result.
    rt.runFrames(29, 1.0f / 60);
    EXPECT_TRUE(ref);
    rt.runFrames(2, 1.0f / 60);
    EXPECT_FALSE(ref);
}

TEST_F(DestroyTest, WeakReferenceFieldEmptiesAndDereferenceThrows) {
    GameObject& holder = rt.createObject("Holder");
    auto& r = holder.addComponent<Recorder>();
    GameObject& target = rt.createObject("Target");
    r.target = Ref<GameObject>(target);
    rt.destroy(target);
    // The target is gone after this frame, so the field must read empty without relying on the
    // object still being there.
    rt.frame(1.0f / 60);
    EXPECT_EQ(r.target.get(), nullptr);
    EXPECT_THROW(r.target->name(), EngineError);
}

}  // namespace
}  // namespace offroad
