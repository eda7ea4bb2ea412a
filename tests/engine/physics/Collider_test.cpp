/*
 * Drops bodies onto floors, meshes and platforms and checks where they come to rest, whether they
 * sleep and which body a collider belongs to. The scenes are built in the fixture's runtime, apart
 * from one test that makes a fresh runtime per case, and a change to a component, layer or
 * transform is judged after the steps that follow it. A settled height shows a shape is solid at
 * its true size, while a height below zero shows that nothing held the body. Tests about waking
 * first assert that the crate is asleep, because an awake crate would fall without being woken.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace offroad {
namespace {

using test::PhysicsTest;

// A cube of side 2 as a triangle mesh.
void makeCube(MeshCollider& mesh) {
    // The bits of the index pick the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
    // binary 101 and so lies at (1, -1, 1).
    std::vector<Vec3> v;
    for (int i = 0; i < 8; ++i)
        v.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    // The indices below count on this order of corners. Each face is two triangles wound
    // counter-clockwise as seen from outside: 0, 2, 1 has its normal along -z, on the face at z =
    // -1.
    mesh.setVertices(v);
    mesh.setTriangles({0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                       2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
}

class ColliderTest : public PhysicsTest {};

// The expected height is that of the object's centre, so it is half of what each shape measures
// from bottom to top: a radius of 2 rests at 2, a hull of side 2 at 1.
TEST_F(ColliderTest, ShapesRestOnTheGroundAtTheirSize) {
    ground();
    struct Case {
        const char* name;
        float restingHeight;
    } cases[] = {{"box", 1.0f}, {"sphere", 2.0f}, {"capsule", 1.5f}, {"hull", 1.0f}};
    // Raised by 20 before each use, this puts the shapes at x = -40, -20, 0 and 20, too far apart
    // to touch.
    float x = -60;
    std::vector<Rigidbody*> bodies;
    for (const Case& c : cases) {
        GameObject& o = rt.createObject(c.name);
        o.transform().setPosition({x += 20, 5, 0});
        const std::string name = c.name;
        if (name == "box") {
            o.transform().setLocalScale(Vec3(2.0f));  // a unit box at twice the size
            o.addComponent<BoxCollider>();
        } else if (name == "sphere") {
            o.addComponent<SphereCollider>().setRadius(2);
        } else if (name == "capsule") {
            auto& capsule = o.addComponent<CapsuleCollider>();
            capsule.setRadius(0.5f);
            // The height includes the round ends. A capsule 3 tall rests at 1.5; if 3 were the
            // straight part alone, the radius of 0.5 would lift it to 2.
            capsule.setHeight(3);
        } else {
            auto& hull = o.addComponent<MeshCollider>();
            makeCube(hull);
            // The hull is needed because the body added below is dynamic, and an exact mesh is
            // refused there, as AnExactMeshCannotRideOnADynamicBody shows.
            hull.setConvex(true);
        }
        Rigidbody& body = o.addComponent<Rigidbody>();
        // Without this the capsule, standing on its round end, could tip over and come to rest at
        // its radius instead of half its height.
        body.setConstraints(RigidbodyConstraints::FreezeRotation);
        bodies.push_back(&body);
    }
    steps(150);
    for (std::size_t i = 0; i < bodies.size(); ++i)
        EXPECT_NEAR(bodies[i]->position().y, cases[i].restingHeight, 0.03f) << cases[i].name;
}

// A collider belongs to the first Rigidbody found going up from its own object. The bed has none
// and so goes to the truck, while the cargo stops at its own body although it hangs below the
// truck too.
TEST_F(ColliderTest, CollidersOnChildrenMoveWithTheNearestBodyAbove) {
    ground();
    GameObject& truck = rt.createObject("Truck");
    truck.transform().setPosition({0, 3, 0});
    Rigidbody& body = truck.addComponent<Rigidbody>();
    GameObject& bed = rt.createObject("Bed", &truck.transform());
    bed.transform().setLocalPosition({0, 0, -2});
    auto& bedBox = bed.addComponent<BoxCollider>();
    // The box reaches from z = -3 to -1 in the truck's space, so the truck stands on a shape that
    // lies wholly behind its origin. Being 1 high, it carries the truck at y = 0.5 and puts the
    // bed's top at 1, hence 1.5 for the cargo's centre.
    bedBox.setSize({2, 1, 2});
    GameObject& cargo = rt.createObject("Cargo", &bed.transform());
    cargo.transform().setLocalPosition({0, 1, 0});
    Rigidbody& cargoBody = cargo.addComponent<Rigidbody>();
    auto& cargoBox = cargo.addComponent<BoxCollider>();
    steps(1);
    EXPECT_EQ(bedBox.attachedRigidbody(), &body);
    EXPECT_EQ(cargoBox.attachedRigidbody(), &cargoBody) << "the cargo has a body of its own";
    steps(100);
    EXPECT_NEAR(body.position().y, 0.5f, 0.05f) << "the bed's box carries the truck";
    EXPECT_NEAR(bed.transform().position().z, -2.0f, 0.05f);
    EXPECT_NEAR(cargo.transform().position().y, 1.5f, 0.05f) << "the cargo rests on the bed";
}

TEST_F(ColliderTest, ABodyAddedLaterTakesTheCollidersBelowIt) {
    ground();
    GameObject& tree = rt.createObject("tree15");
    tree.transform().setPosition({0, 5, 0});
    GameObject& trunk = rt.createObject("Trunk", &tree.transform());
    auto& collider = trunk.addComponent<BoxCollider>();
    // With no body above it the trunk is static, and these steps let the world take it in that way
    // before the body claims it.
    steps(5);
    EXPECT_EQ(collider.attachedRigidbody(), nullptr);
    Rigidbody& body = tree.addComponent<Rigidbody>();
    EXPECT_EQ(collider.attachedRigidbody(), &body) << "known at once, before the next step";
    steps(100);
    EXPECT_NEAR(tree.transform().position().y, 0.5f, 0.05f);
    // Taken off the body, the collider stays behind as scenery.
    trunk.transform().setParent(nullptr);
    steps(1);
    EXPECT_EQ(collider.attachedRigidbody(), nullptr);
}

// What code changes on transforms between steps reaches the world at the next step, however deep
// in the hierarchy the change is. A crate sleeps on a platform (a box on a child of a child of
// the "Site" root); each case changes one thing and says whether the crate must fall.
TEST_F(ColliderTest, ChangesToTheTransformsAboveAColliderReachTheWorld) {
    struct Case {
        const char* name;
        // Plain function pointers take only lambdas without captures, so a change reaches whatever
        // it needs through these three objects, as the last case does with platform.runtime().
        void (*change)(GameObject& site, GameObject& mount, GameObject& platform);
        bool falls;
    };
    const Case cases[] = {
        {"nothing changes", [](GameObject&, GameObject&, GameObject&) {}, false},
        {"the same pose written again",
         [](GameObject& site, GameObject&, GameObject&) {
             // Writing a transform without altering it must not count as a move, or scripts that
             // set the same pose again would keep their surroundings awake.
             site.transform().setPosition(site.transform().position());
         },
         false},
        {"the root moved away",
         [](GameObject& site, GameObject&, GameObject&) {
             site.transform().setPosition({50, 0, 0});
         },
         true},
        {"the middle turned over",
         [](GameObject&, GameObject& mount, GameObject&) {
             // Turned about x, the platform's centre goes from y = -0.5 to 0.5. Its slab then
             // fills y = 0 to 1 and nothing is left below zero to stand on.
             mount.transform().setLocalEulerAngles({180, 0, 0});
         },
         true},
        {"the root shrunk",
         [](GameObject& site, GameObject&, GameObject&) {
             // The platform shrinks from 10 wide to 0.1, reaching only to x = 0.05, while the
             // crate covers x = 1.5 to 2.5. The y scale stays 1 so that the top does not move.
             site.transform().setLocalScale({0.01f, 1.0f, 0.01f});
         },
         true},
        {"the platform moved to another parent far off",
         [](GameObject&, GameObject&, GameObject& platform) {
             GameObject& elsewhere = platform.runtime().createObject("Elsewhere");
             elsewhere.transform().setPosition({0, -40, 0});
             // Passing false keeps the local pose, so the platform lands at y = -40.5. If the
             // world pose were kept, it would stay under the crate and nothing would fall.
             platform.transform().setParent(&elsewhere.transform(), false);
         },
         true},
    };
    for (const Case& c : cases) {
        // Each case spoils its scene, so it gets a runtime of its own instead of the fixture's.
        // The fixed step is set to the same length as the frames run below.
        Runtime fresh;
        fresh.clock().setFixedDeltaTime(kStep);
        GameObject& site = fresh.createObject("Site");
        GameObject& mount = fresh.createObject("Mount", &site.transform());
        GameObject& platform = fresh.createObject("Platform", &mount.transform());
        platform.transform().setLocalPosition({0, -0.5f, 0});
        platform.addComponent<BoxCollider>().setSize({10, 1, 10});
        GameObject& crate = fresh.createObject("Crate");
        // The platform's top is at y = 0, so the crate starts at rest on it. It stands off centre
        // so that shrinking the root pulls the platform out from under it.
        crate.transform().setPosition({2, 0.5f, 0});
        crate.addComponent<BoxCollider>();
        Rigidbody& body = crate.addComponent<Rigidbody>();
        fresh.runFrames(200, kStep);
        ASSERT_TRUE(body.isSleeping()) << c.name;
        c.change(site, mount, platform);
        fresh.runFrames(30, kStep);
        EXPECT_EQ(body.position().y < 0.0f, c.falls) << c.name;
        // The crate must still be asleep in the two cases that do not fall; its height alone would
        // not show that it had been woken for nothing.
        EXPECT_EQ(!body.isSleeping(), c.falls) << c.name << ": only a real change wakes it";
    }
}

TEST_F(ColliderTest, RemovingTheGroundLetsWhatRestedOnItFall) {
    GameObject& floor = ground();
    Rigidbody& crate = box("Crate", {0, 0.5f, 0});
    steps(200);
    // A sleeping body is not simulated, so the fall below proves that removing a collider wakes
    // what rested on it.
    ASSERT_TRUE(crate.isSleeping());
    rt.destroy(*floor.getComponent<BoxCollider>());
    steps(30);
    EXPECT_LT(crate.position().y, 0.0f);
}

TEST_F(ColliderTest, ADisabledColliderIsNotSolid) {
    GameObject& floor = ground();
    floor.getComponent<BoxCollider>()->setEnabled(false);
    Rigidbody& crate = box("Crate", {0, 1, 0});
    steps(40);
    EXPECT_LT(crate.position().y, 0.0f);
    floor.getComponent<BoxCollider>()->setEnabled(true);
    crate.setPosition({0, 2, 0});
    // The fall left the crate with a downward speed, and moving it does not take that away.
    // Clearing it makes this a fresh drop onto the enabled floor.
    crate.setVelocity(Vec3(0.0f));
    steps(100);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.03f);
}

TEST_F(ColliderTest, TriggersAreNotSolid) {
    // Only the trigger flag differs from a normal floor here: the collider stays enabled, yet the
    // crate must sink through it.
    ground().getComponent<BoxCollider>()->setTrigger(true);
    Rigidbody& crate = box("Crate", {0, 1, 0});
    steps(40);
    EXPECT_LT(crate.position().y, 0.0f);
}

TEST_F(ColliderTest, LayersKeptApartPassThroughEachOther) {
    rt.layers().setName(8, "Vehicle");
    rt.layers().setName(9, "Ghost");
    rt.layers().setCollides(8, 9, false);
    ground().setLayer(9);
    Rigidbody& car = box("Car", {0, 1, 0});
    car.gameObject().setLayer(8);
    steps(40);
    EXPECT_LT(car.position().y, 0.0f);
    car.setPosition({0, 3, 0});
    car.setVelocity(Vec3(0.0f));
    // Only 8 and 9 were kept apart, so on layer 0 the car meets the ground on layer 9 again.
    // Nothing but the layer number changes on its collider.
    car.gameObject().setLayer(0);
    steps(100);
    EXPECT_NEAR(car.position().y, 0.5f, 0.03f) << "the layer is read every step";
}

TEST_F(ColliderTest, AnExactMeshCannotRideOnADynamicBody) {
    CaptureSink sink;
    rt.log().addSink(&sink);
    ground();
    GameObject& rock = rt.createObject("ShakeRock");
    rock.transform().setPosition({0, 5, 0});
    auto& mesh = rock.addComponent<MeshCollider>();
    makeCube(mesh);
    Rigidbody& body = rock.addComponent<Rigidbody>();
    body.setKinematic(true);
    // Kinematic, the rock may switch between its hull and its exact mesh.
    for (int i = 0; i < 4; ++i) {
        mesh.setConvex(i % 2 == 0);
        steps(25);
    }
    EXPECT_EQ(sink.errorCount(), 0);
    // The loop ends on the exact mesh, at i = 3. The hull has to be back before the body turns
    // dynamic, or the next step would find the pair that is refused.
    mesh.setConvex(true);
    body.setKinematic(false);
    steps(150);
    EXPECT_NEAR(body.position().y, 1.0f, 0.05f) << "released as a hull, it falls and lands";
    EXPECT_EQ(sink.errorCount(), 0);

    mesh.setConvex(false);
    steps(1);
    EXPECT_TRUE(
        sink.contains("ShakeRock (MeshCollider): an exact shape cannot move with a "
                      "dynamic body"));
    steps(60);
    EXPECT_LT(body.position().y, 0.0f) << "left out, the rock has nothing to stand on";
    EXPECT_EQ(sink.errorCount(), 1) << "said once";
    // The sink lives on this test's stack while the log belongs to the fixture's runtime, which
    // outlives it, so the sink must be taken off before the test returns.
    rt.log().removeSink(&sink);
}

TEST_F(ColliderTest, AnExactMeshIsSolidScenery) {
    GameObject& rock = rt.createObject("Rock");
    rock.transform().setLocalScale({10, 1, 10});
    makeCube(rock.addComponent<MeshCollider>());
    // There is no ground here: the cube, scaled to reach 10 units each way in x and z, is the
    // floor. Its top at 1 plus half the crate's height gives 1.5.
    Rigidbody& ball = box("Ball", {2, 4, 3});
    steps(150);
    EXPECT_NEAR(ball.position().y, 1.5f, 0.05f) << "the cube's top, scaled, at y = 1";
}

TEST_F(ColliderTest, ABrokenMeshIsReportedAndLeftOut) {
    CaptureSink sink;
    rt.log().addSink(&sink);
    GameObject& rock = rt.createObject("Rock");
    auto& mesh = rock.addComponent<MeshCollider>();
    mesh.setVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    // Three vertices allow the indices 0 to 2, so 7 is out of range. Setting it goes through, and
    // the problem is looked for in the log after a step.
    mesh.setTriangles({0, 1, 7});
    steps(1);
    EXPECT_TRUE(sink.contains("Rock (MeshCollider): triangle vertex 7 is not one of the 3"));
    rt.log().removeSink(&sink);
}

TEST_F(ColliderTest, SceneFilesSetTheShapes) {
    SceneLoader(rt, ".").loadText(R"({"objects": [
        {"name": "Box", "components": [{"type": "BoxCollider", "size": [1, 2, 3]}]},
        {"name": "Pill", "components": [{"type": "CapsuleCollider", "radius": 0.3,
                                         "height": 4, "direction": 2}]},
        {"name": "Rock", "components": [{"type": "MeshCollider", "convex": true,
            "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]],
            "triangles": [0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2]}]}]})",
                                  "shapes.json");
    EXPECT_EQ(rt.find("Box")->getComponent<BoxCollider>()->size(), Vec3(1, 2, 3));
    auto* pill = rt.find("Pill")->getComponent<CapsuleCollider>();
    EXPECT_FLOAT_EQ(pill->radius(), 0.3f);
    EXPECT_FLOAT_EQ(pill->height(), 4);
    EXPECT_EQ(pill->direction(), 2);
    auto* rock = rt.find("Rock")->getComponent<MeshCollider>();
    EXPECT_TRUE(rock->convex());
    EXPECT_EQ(rock->vertices().size(), 4u);
    // This counts indices and not faces: the four faces of the tetrahedron take three each.
    EXPECT_EQ(rock->triangles().size(), 12u);
}

}  // namespace
}  // namespace offroad
