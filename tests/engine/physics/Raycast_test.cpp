/*
 * Casts rays through small scenes and checks which collider is hit, at what point, and what the
 * ray passes through. Most scenes are walls 1 thick on the x axis with a ray from the origin along
 * +x, so a wall at x is hit at x - 0.5 and the expected distances can be worked out by hand. Most
 * tests cast without running a step, which also checks that new objects and changed layers reach
 * the queries at once. Only falling bodies need steps before the ray can find them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace offroad {
namespace {

using test::PhysicsTest;

class RaycastTest : public PhysicsTest {
  protected:
    // A wall across the x axis at `x`, 1 thick.
    GameObject& wall(const std::string& name, float x, int layer = 0) {
        GameObject& o = rt.createObject(name);
        o.setLayer(layer);
        o.transform().setPosition({x, 0, 0});
        // Centred on the axis and 10 high and deep, so the ray meets the middle of the face, well
        // away from any edge.
        o.addComponent<BoxCollider>().setSize({1, 10, 10});
        return o;
    }

    // A set bit n in the mask lets the ray hit layer n. Tests that pass neither length nor mask
    // check the defaults too.
    bool castAlongX(RaycastHit& hit, float length = PhysicsWorld::kUnlimited,
                    std::uint32_t mask = Layers::kDefaultRaycastMask) {
        return world().raycast({0, 0, 0}, {1, 0, 0}, hit, length, mask);
    }
};

TEST_F(RaycastTest, AHitTellsWhereAndWhat) {
    GameObject& truck = rt.createObject("Truck");
    truck.transform().setPosition({10, 0, 0});
    Rigidbody& body = truck.addComponent<Rigidbody>();
    body.setKinematic(true);
    // The door has the collider but no body of its own, so the hit must keep two objects apart:
    // gameObject() is the door, while rigidbody() and transform() belong to the truck above it.
    GameObject& door = rt.createObject("Door", &truck.transform());
    door.addComponent<BoxCollider>().setSize({2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(castAlongX(hit)) << "objects made this frame are seen at once";
    // The door is 2 wide around x = 10, so its near face is at 10 - 1 = 9.
    EXPECT_NEAR(hit.point.x, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_EQ(hit.collider.get(), door.getComponent<BoxCollider>());
    EXPECT_EQ(hit.gameObject(), &door);
    EXPECT_EQ(hit.rigidbody(), &body);
    EXPECT_EQ(hit.transform(), &truck.transform()) << "the body's transform";
    EXPECT_EQ(hit.root(), &truck.transform());
}

TEST_F(RaycastTest, LayerMasksPickWhatIsHit) {
    wall("Ignored", 3, Layers::kIgnoreRaycast);
    wall("Water", 6, 4);
    wall("Rock", 9, 0);
    struct Case {
        std::uint32_t mask;
        const char* expected;
    } cases[] = {
        {Layers::kDefaultRaycastMask, "Water"},  // every layer but 2
        {~0u, "Ignored"},
        {1u << 0, "Rock"},
        {1u << 4, "Water"},
        {1u << 7, nullptr},
    };
    // The walls stand at 3, 6 and 9, so the answer is the nearest one the mask lets through: all
    // bits give Ignored, the default skips it and gives Water, and bit 0 alone reaches Rock behind
    // both.
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool any = castAlongX(hit, PhysicsWorld::kUnlimited, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(any) << c.mask;
        } else {
            ASSERT_TRUE(any) << c.mask;
            EXPECT_EQ(hit.gameObject()->name(), c.expected) << c.mask;
        }
    }
}

TEST_F(RaycastTest, AChangedLayerCountsAtOnce) {
    GameObject& bush = wall("Bush", 3);
    wall("Rock", 9);
    RaycastHit hit;
    ASSERT_TRUE(castAlongX(hit));
    EXPECT_EQ(hit.gameObject(), &bush);
    bush.setLayer(Layers::kIgnoreRaycast);
    ASSERT_TRUE(castAlongX(hit));
    EXPECT_EQ(hit.gameObject()->name(), "Rock");
}

TEST_F(RaycastTest, TriggersAreNotHit) {
    // The zone is on layer 0, which the default mask includes, so only the trigger flag can make
    // the ray pass it.
    wall("Zone", 3).getComponent<BoxCollider>()->setTrigger(true);
    wall("Rock", 9);
    RaycastHit hit;
    ASSERT_TRUE(castAlongX(hit));
    EXPECT_EQ(hit.gameObject()->name(), "Rock");
}

TEST_F(RaycastTest, LengthLimitsTheRay) {
    wall("Far", 5000);
    RaycastHit hit;
    EXPECT_TRUE(castAlongX(hit)) << "unlimited reaches across a level";
    EXPECT_NEAR(hit.distance, 4999.5f, 0.01f);
    // The face is at 5000 - 0.5 = 4999.5, so this ray ends half a unit short of it.
    EXPECT_FALSE(castAlongX(hit, 4999.0f));
    EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, 0}, hit)) << "no direction, no ray";
    EXPECT_FALSE(castAlongX(hit, 0.0f));
}

// A long ray looks near its start first; whatever it finds there must be what the whole ray
// would: the nearest hit, to the same point, and nothing near that the whole ray would pass.
TEST_F(RaycastTest, ALongRayFindsTheNearestHitWhereverItLies) {
    // Walls are listed out of order of distance, so the order of making them cannot give the right
    // answer by chance. The wall at 64.2 spans 63.7 to 64.7 and the one at 64.9 spans 64.4 to
    // 65.4, which tries the seam between the near look and the rest of the ray.
    const struct {
        const char* name;
        std::vector<float> walls;  // the x of each wall, 1 thick
        float length;
        float distance;  // to the nearest wall's face, or below 0 for no hit
    } cases[] = {
        {"near", {10}, PhysicsWorld::kUnlimited, 9.5f},
        {"far", {300}, PhysicsWorld::kUnlimited, 299.5f},
        {"near before far", {300, 30}, PhysicsWorld::kUnlimited, 29.5f},
        {"nearest of many", {40, 12, 90, 25, 7, 51}, PhysicsWorld::kUnlimited, 6.5f},
        {"nearest of many, far", {400, 120, 900, 250, 70, 510}, PhysicsWorld::kUnlimited, 69.5f},
        {"straddling the near stretch", {64.2f, 500}, PhysicsWorld::kUnlimited, 63.7f},
        {"just past the near stretch", {64.9f, 500}, PhysicsWorld::kUnlimited, 64.4f},
        {"far, out of a limited reach", {300}, 200.0f, -1},
        {"far, inside a limited reach", {300}, 400.0f, 299.5f},
    };
    for (const auto& c : cases) {
        std::vector<GameObject*> made;
        for (float x : c.walls)
            made.push_back(&wall("Wall", x));
        RaycastHit hit;
        const bool any = castAlongX(hit, c.length);
        EXPECT_EQ(any, c.distance >= 0) << c.name;
        if (any) {
            EXPECT_NEAR(hit.distance, c.distance, 0.01f) << c.name;
            // The ray starts at the origin and runs along +x, so the point's x equals the
            // distance.
            EXPECT_NEAR(hit.point.x, c.distance, 0.01f) << c.name;
            EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f) << c.name;
        }
        // The cases share one runtime, so each must clear its walls: the one left at x = 7 would
        // otherwise hide the far walls of the next case.
        for (GameObject* o : made)
            rt.destroy(*o);
        steps(1);
    }
}

// Passing through what the ray may not hit, near or far, leaves the nearest one it may.
TEST_F(RaycastTest, ALongRayPassesThroughWhatItMayNotHitNearItsStart) {
    wall("Zone", 5).getComponent<BoxCollider>()->setTrigger(true);
    wall("Bush", 20, Layers::kIgnoreRaycast);
    wall("Rock", 150);
    RaycastHit hit;
    ASSERT_TRUE(castAlongX(hit));
    EXPECT_EQ(hit.gameObject()->name(), "Rock");
    EXPECT_NEAR(hit.distance, 149.5f, 0.01f);
}

TEST_F(RaycastTest, APartOnAnotherLayerIsPassedThrough) {
    GameObject& car = rt.createObject("Car");
    car.transform().setPosition({10, 0, 0});
    car.addComponent<Rigidbody>().setKinematic(true);
    GameObject& shell = rt.createObject("Shell", &car.transform());
    shell.setLayer(Layers::kIgnoreRaycast);
    // The shell is nearer, around x = 7, and belongs to the same body as the sphere. The layer
    // therefore has to be judged per collider: the ray passes the shell and meets the sphere at 10
    // - 0.5 = 9.5.
    shell.transform().setLocalPosition({-3, 0, 0});
    shell.addComponent<BoxCollider>();
    car.addComponent<SphereCollider>();
    RaycastHit hit;
    ASSERT_TRUE(castAlongX(hit));
    EXPECT_EQ(hit.gameObject(), &car);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_F(RaycastTest, RaysSeeBodiesWhereTheLastStepLeftThem) {
    Rigidbody& ball = box("Ball", {10, 5, 0});
    RaycastHit hit;
    EXPECT_FALSE(castAlongX(hit));
    // Falls past y = 0 within about a second.
    int stepsUntilSeen = 0;
    // The cap ends the loop if the body is never seen, and the check on hit.rigidbody() then
    // fails.
    while (!castAlongX(hit) && stepsUntilSeen < 100) {
        steps(1);
        ++stepsUntilSeen;
    }
    EXPECT_EQ(hit.rigidbody(), &ball);
    // The body is a box 1 high, so the ray first meets it when its lower face passes y = 0, with
    // the centre just under 0.5. It falls about 0.2 in a step by then, too little to skip the ray
    // or bring the centre below 0.
    EXPECT_LT(ball.position().y, 0.5f + 1e-3f);
    EXPECT_GT(ball.position().y, 0.0f);
}

}  // namespace
}  // namespace offroad
