/*
 * Checks poses, parenting, sibling order and activation of Transforms, mostly on small hierarchies
 * built in a Runtime of each test's own. The expected values fix the conventions: angles in
 * degrees, +z forward, +x right and +y up. World poses that may have been remembered are compared
 * with worldFromLocals, which multiplies them out again from the local values.
 */
#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"

namespace offroad {
namespace {

// The tolerance is absolute and applies to each component alone, so angles on either side of the
// wrap, such as 359.9999 and 0, count as far apart.
void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Transform, EulerAnglesAreReportedInZeroTo360) {
    struct Case {
        Vec3 in;
        Vec3 out;
    };
    // Negative angles come back with 360 added, so -90 gives 270 and -60 gives 300. A full turn
    // gives 0, since the upper end is not part of the range.
    const Case cases[] = {
        {{0, -90, 0}, {0, 270, 0}},   {{-30, 0, 0}, {330, 0, 0}}, {{0, 0, 90}, {0, 0, 90}},
        {{10, 20, 30}, {10, 20, 30}}, {{0, 0, -60}, {0, 0, 300}}, {{0, 360, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        expectNear(math::toEuler(math::fromEuler(c.in)), c.out, 1e-3f);
    }
}

TEST(Transform, AxesFollowRotation) {
    Runtime rt;
    Transform& t = rt.createObject("T").transform();
    // A quarter turn about y carries +z to +x and +x to -z, which fixes the direction of positive
    // rotation.
    t.setEulerAngles({0, 90, 0});
    expectNear(t.forward(), {1, 0, 0});
    expectNear(t.right(), {0, 0, -1});
    t.setEulerAngles({0, 0, 90});
    expectNear(t.up(), {-1, 0, 0});
    // lookAt works from the current position to the given point, so the object is put back at the
    // origin first. The target then lies straight behind it.
    t.setPosition({0, 0, 0});
    t.setEulerAngles({0, 0, 0});
    t.lookAt({0, 0, -5});
    expectNear(t.forward(), {0, 0, -1});
}

TEST(Transform, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    Runtime rt;
    Transform& parent = rt.createObject("P").transform();
    parent.setPosition({10, 0, 0});
    parent.setEulerAngles({0, 90, 0});
    parent.setLocalScale({2, 2, 2});
    Transform& a = rt.createObject("A").transform();
    a.setPosition({10, 0, 4});
    // Keeping the world pose means new local values: the scale becomes 0.5 to cancel the parent's
    // 2, and the position becomes (-2, 0, 0), which doubled, turned and moved by 10 gives (10, 0,
    // 4) again.
    a.setParent(&parent);
    expectNear(a.position(), {10, 0, 4});
    expectNear(a.lossyScale(), {1, 1, 1});
    Transform& b = rt.createObject("B").transform();
    b.setLocalPosition({0, 0, 1});
    b.setParent(&parent, false);
    expectNear(b.localPosition(), {0, 0, 1});
    // The local (0, 0, 1) is doubled to (0, 0, 2), turned to (2, 0, 0) and moved by the parent's
    // 10 to x = 12.
    expectNear(b.position(), {12, 0, 0});
    b.detachFromParent();
    expectNear(b.position(), {12, 0, 0});
    EXPECT_EQ(b.parent(), nullptr);
    // A is still a child of this parent, so hanging the parent under it would close a loop.
    EXPECT_THROW(parent.setParent(&a), EngineError) << "no cycles";
}

// The world matrix multiplied out from the local poses, with nothing remembered.
glm::mat4 worldFromLocals(const Transform& t) {
    // With column vectors the rightmost matrix acts first: scale, then rotation, then translation.
    // Another order would let the scale stretch the offset.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                            glm::mat4_cast(t.localRotation()) *
                            glm::scale(glm::mat4(1.0f), t.localScale());
    return t.parent() ? worldFromLocals(*t.parent()) * local : local;
}

// A child's world pose, once asked for, must follow every later change anywhere on its chain.
TEST(Transform, WorldPoseFollowsChangesAnywhereUpTheChain) {
    struct Case {
        const char* name;
        // Plain function pointers suffice because none of the lambdas captures anything. Each gets
        // all four transforms and changes what it needs.
        void (*change)(Transform& top, Transform& middle, Transform& leaf, Transform& other);
    };
    const Case cases[] = {
        {"top moved",
         [](Transform& t, Transform&, Transform&, Transform&) {
             t.setPosition({5, 1, -2});
         }},
        {"middle turned",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.setLocalEulerAngles({0, 45, 10});
         }},
        {"top scaled",
         [](Transform& t, Transform&, Transform&, Transform&) {
             t.setLocalScale({2, 2, 3});
         }},
        {"middle moved under another",
         [](Transform&, Transform& m, Transform&, Transform& o) { m.setParent(&o, false); }},
        {"leaf moved under another, keeping its pose",
         [](Transform&, Transform&, Transform& l, Transform& o) { l.setParent(&o); }},
        {"leaf set in world space",
         [](Transform&, Transform&, Transform& l, Transform&) {
             l.setPositionAndRotation({1, 2, 3}, math::fromEuler({0, 90, 0}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The changes move and reparent objects, so each case builds its chain afresh.
        Runtime rt;
        Transform& top = rt.createObject("Top").transform();
        Transform& middle = rt.createObject("Middle", &top).transform();
        Transform& leaf = rt.createObject("Leaf", &middle).transform();
        Transform& other = rt.createObject("Other").transform();
        top.setLocalPosition({1, 0, 0});
        middle.setLocalPosition({0, 2, 0});
        leaf.setLocalPosition({0, 0, 3});
        // Other's scale and turn make its matrix differ from identity, so a leaf that ignored its
        // new parent would show.
        other.setLocalScale({0.5f, 1, 1});
        other.setLocalEulerAngles({0, 30, 0});
        (void)leaf.position();  // remembered from here on
        c.change(top, middle, leaf, other);
        // This comparison is exact, so the same factors multiplied in another order could fail
        // through rounding alone. It uses the local values the leaf ends up with, so it holds even
        // where an uneven scale keeps the old pose from being matched exactly.
        EXPECT_EQ(leaf.localToWorldMatrix(), worldFromLocals(leaf));
        // The fourth column of the matrix is its translation, the world position.
        expectNear(leaf.position(), Vec3(worldFromLocals(leaf)[3]));
    }
}

// A copy whose pose was read while it was made starts from the template's pose, not a stale one.
TEST(Transform, CopyReadsItsOwnPose) {
    Runtime rt;
    GameObject& original = rt.createObject("Original");
    original.transform().setLocalPosition({4, 0, 0});
    Transform& parent = rt.createObject("Parent").transform();
    parent.setLocalPosition({0, 10, 0});
    // The copy takes the original's local (4, 0, 0) under the new parent, giving (4, 10, 0).
    GameObject& copy = rt.instantiate(original, &parent);
    expectNear(copy.transform().position(), {4, 10, 0});
    // Moving the parent after the copy's position was read must reach the copy too, not leave it
    // at height 10.
    parent.setLocalPosition({0, 20, 0});
    expectNear(copy.transform().position(), {4, 20, 0});
}

TEST(Transform, SiblingOrder) {
    Runtime rt;
    Transform& p = rt.createObject("P").transform();
    Transform& a = rt.createObject("a", &p).transform();
    Transform& b = rt.createObject("b", &p).transform();
    Transform& c = rt.createObject("c", &p).transform();
    EXPECT_EQ(p.childCount(), 3);
    // From a, b, c the order becomes c, a, b, and then c, b, a once a goes last.
    c.setAsFirstSibling();
    EXPECT_EQ(&p.child(0), &c);
    a.setAsLastSibling();
    EXPECT_EQ(&p.child(2), &a);
    // With three children the index is 1, so a moves back between c and b.
    a.setSiblingIndex(p.childCount() - 2);
    EXPECT_EQ(a.siblingIndex(), 1);
    EXPECT_EQ(&p.child(2), &b);
    // Valid indices run from 0 to 2, and one past the end throws.
    EXPECT_THROW(p.child(3), EngineError);
}

TEST(Transform, ActivationFollowsTheHierarchy) {
    Runtime rt;
    GameObject& p = rt.createObject("P");
    GameObject& c = rt.createObject("C", &p.transform());
    p.setActive(false);
    // activeSelf is the child's own flag, which the parent's change leaves alone;
    // activeInHierarchy also depends on the parents.
    EXPECT_TRUE(c.activeSelf());
    EXPECT_FALSE(c.activeInHierarchy());
    GameObject& other = rt.createObject("Other");
    c.transform().setParent(&other.transform());
    EXPECT_TRUE(c.activeInHierarchy()) << "moving out from under an inactive parent wakes it";
}

}  // namespace
}  // namespace offroad
