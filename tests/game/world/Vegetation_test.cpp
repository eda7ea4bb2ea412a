/*
 * Checks how trees, leaves, drifting logs and crash sounds answer a contact. Most tests fill in a
 * Collision by hand and pass it straight to the component's onCollisionEnter, so the speed and the
 * collider are exact and no physics step is needed. Frames are run where time matters, as for the
 * fallen tree's removal and the leaves coming to rest. The sink test alone lets the physics world
 * find the overlap itself.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "game/world/AgacKiran.h"
#include "game/world/Agaclar.h"
#include "game/world/CrashSound.h"
#include "game/world/SwimmableObjects.h"
#include "game/world/TrunkDestroyer.h"
#include "game/world/Yapraklar.h"
#include "game/world/destroyAfter.h"

namespace offroad {
namespace {

constexpr float kFrame = 0.02f;

// A vehicle body and a standing tree; contacts are handed to the components as the physics world
// reports them.
class VegetationTest : public ::testing::Test {
  protected:
    VegetationTest() {
        vehicle = &rt.createObject("Truck");
        body = &vehicle->addComponent<Rigidbody>();
        // Kinematic, so gravity doesn't carry the vehicle off while frames run.
        body->setKinematic(true);
        vehicle->addComponent<BoxCollider>();
        vehicle->addComponent<AudioSource>().playOnAwake = false;
        kiran = &vehicle->addComponent<AgacKiran>();
        kiran->Crash = {"Crash1", "Crash2"};
    }
    // The name is on the root and the collider on a child, so a hit reports the child and the root
    // has to be found from it. Each call replaces `trunk`, so hit() strikes the latest tree and
    // needs one made beforehand.
    GameObject& tree(const std::string& name) {
        GameObject& t = rt.createObject(name);
        t.transform().setPosition({0, 0, 10});
        t.setStatic(true);
        trunk = &rt.createObject("Trunk", &t.transform()).addComponent<BoxCollider>();
        return t;
    }
    // The vehicle meets the trunk at `speed` m/s.
    void hit(float speed) {
        Collision c;
        c.collider = trunk;
        c.thisCollider = vehicle->getComponent<BoxCollider>();
        c.relativeVelocity = {0, 0, -speed};
        kiran->onCollisionEnter(c);
    }

    Runtime rt;
    GameObject* vehicle = nullptr;
    Rigidbody* body = nullptr;
    AgacKiran* kiran = nullptr;
    BoxCollider* trunk = nullptr;
};

TEST_F(VegetationTest, ATreeFallsOnlyWhenHitFasterThanAThirdOfAMetreASecond) {
    struct Case {
        const char* name;
        float speed;
        bool falls;
    };
    // The limit lies between 0.3, which leaves the tree standing, and 0.32, which fells it.
    // "tree15" may be part of a longer name, while "oak" stays up even at 20 m/s.
    const Case cases[] = {{"tree15", 0.3f, false},
                          {"tree15", 0.32f, true},
                          {"Pine tree15 (2)", 5, true},
                          {"oak", 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.speed));
        GameObject& t = tree(c.name);
        // The cases share one runtime, so the plays counted for the tree before are dropped first.
        rt.service<AudioService>().clearRecord();
        hit(c.speed);
        auto* fallen = t.getComponent<Rigidbody>();
        EXPECT_EQ(fallen != nullptr, c.falls);
        EXPECT_EQ(t.compareTag("Terrain"), c.falls);
        EXPECT_EQ(t.getComponent<destroyAfter>() != nullptr, c.falls);
        // Either clip will do, so the two counts are added: one sound for a fall, none otherwise.
        EXPECT_EQ(rt.service<AudioService>().playCount("Crash1") +
                      rt.service<AudioService>().playCount("Crash2"),
                  c.falls ? 1 : 0);
        if (fallen) {
            EXPECT_FLOAT_EQ(fallen->mass(), 200);
            EXPECT_FLOAT_EQ(fallen->drag(), 0.5f);
            EXPECT_FLOAT_EQ(fallen->angularDrag(), 2);
        }
        rt.destroy(t);
        rt.frame(kFrame);
    }
}

TEST_F(VegetationTest, AFallenTreeIsNotKnockedOverAgainAndGoesEightSecondsLater) {
    GameObject& t = tree("tree15");
    Ref<GameObject> kept(&t);
    hit(10);
    hit(10);
    EXPECT_EQ(t.getComponents<Rigidbody>().size(), 1u);
    EXPECT_EQ(t.getComponents<destroyAfter>().size(), 1u);
    // 395 frames of 0.02 s make 7.9 s and the 10 after them 8.1 s, so the tree goes between the
    // two. Only the Ref may be asked at the end, as `t` then refers to a destroyed object.
    rt.runFrames(395, kFrame);
    EXPECT_TRUE(kept);
    rt.runFrames(10, kFrame);
    EXPECT_FALSE(kept);
}

TEST(LeavesTest, AHitSetsEveryLeafGroupShiveringAndItDiesDownToRest) {
    Runtime rt;
    CaptureSink log;
    rt.log().addSink(&log);
    GameObject& t = rt.createObject("tree");
    t.setStatic(true);
    auto& trees = t.addComponent<Agaclar>();
    std::vector<Yapraklar*> leaves;
    for (int i = 0; i < 2; ++i) {
        GameObject& group = rt.createObject("Leaves", &t.transform());
        group.setStatic(true);
        leaves.push_back(&group.addComponent<Yapraklar>());
    }
    GameObject& drawnTrunk = rt.createObject("Trunk", &t.transform());
    drawnTrunk.setStatic(true);
    Collision scenery;  // no body: ignored
    trees.onCollisionEnter(scenery);
    EXPECT_EQ(leaves[0]->amplitude(), 0);
    EXPECT_TRUE(t.isStatic());

    GameObject& ball = rt.createObject("Ball");
    Collision moving;
    // Having a body is what sets this contact apart from the scenery above.
    moving.rigidbody = &ball.addComponent<Rigidbody>();
    trees.onCollisionEnter(moving);
    EXPECT_FALSE(t.isStatic());
    float biggest = 0;
    for (Yapraklar* l : leaves) {
        EXPECT_GE(l->amplitude(), 3);
        EXPECT_LE(l->amplitude(), 5);
        EXPECT_FALSE(l->gameObject().isStatic());
    }
    EXPECT_FALSE(drawnTrunk.isStatic());  // it falls with the tree, but is told nothing
    EXPECT_FALSE(log.contains("has no receiver"));
    const float start = leaves[0]->amplitude();
    for (int frame = 0; frame < 300; ++frame) {  // 6 s
        rt.frame(kFrame);
        const Vec3 a = leaves[0]->transform().localEulerAngles();
        // Euler angles can come back as 0 to 360, so 357 is read as -3 before it is compared.
        const float angle = a.x > 180 ? a.x - 360 : a.x;
        if (frame < 50) biggest = std::max(biggest, std::abs(angle));
        EXPECT_LE(std::abs(angle), start + 1e-3f);
    }
    EXPECT_GT(biggest, 2);  // it did swing
    EXPECT_EQ(leaves[0]->amplitude(), 0);
    const Vec3 still = leaves[0]->transform().localEulerAngles();
    rt.runFrames(20, kFrame);
    EXPECT_EQ(leaves[0]->transform().localEulerAngles(), still);  // at rest where it stopped
}

TEST(TrunkDestroyerTest, TemporaryObjectsEnteringAreToldToGo) {
    Runtime rt;
    GameObject& zone = rt.createObject("Sink");
    auto& box = zone.addComponent<BoxCollider>();
    box.setTrigger(true);
    box.setSize({10, 10, 10});
    zone.addComponent<TrunkDestroyer>();
    // Without gravity a log stays at the origin, in the middle of the zone. Both logs are built
    // alike, so the tag alone can make the difference.
    auto log = [&](const char* tag) -> GameObject& {
        GameObject& l = rt.createObject("Log");
        l.setTag(tag);
        l.transform().setPosition({0, 0, 0});
        l.addComponent<Rigidbody>().setUseGravity(false);
        l.addComponent<BoxCollider>();
        l.addComponent<SwimmableObjects>();
        return l;
    };
    GameObject& temporary = log("Temporary");
    GameObject& kept = log("Untagged");
    rt.runFrames(3, kFrame);
    // The missing collider is the sign that the log was told to go.
    EXPECT_EQ(temporary.getComponent<BoxCollider>(), nullptr);
    EXPECT_NE(kept.getComponent<BoxCollider>(), nullptr);
}

TEST(CrashSoundTest, RocksAndTreesSoundByTheNameOfWhatIsHit) {
    struct Case {
        const char* name;
        int rocks, woods;
    };
    // Part of the name is enough, but the case has to match: "Rocktree" plays both sounds and
    // "rock" neither.
    for (const Case c : {Case{"Rock12", 1, 0}, Case{"tree15", 0, 1}, Case{"Rocktree", 1, 1},
                         Case{"Fence", 0, 0}, Case{"rock", 0, 0}}) {
        SCOPED_TRACE(c.name);
        // A new runtime for each case starts the play counts at zero.
        Runtime rt;
        GameObject& car = rt.createObject("Car");
        auto& source = car.addComponent<AudioSource>();
        source.playOnAwake = false;
        auto& crash = car.addComponent<CrashSound>();
        crash.Rocks = {"Rock"};
        crash.Woods = {"Wood"};
        EXPECT_EQ(source.spatialBlend, 1);
        GameObject& root = rt.createObject(c.name);
        Collision hit;
        // The part that is hit is a child with a name of its own; the sound follows the root's
        // name.
        hit.collider = &rt.createObject("Part", &root.transform()).addComponent<BoxCollider>();
        crash.onCollisionEnter(hit);
        EXPECT_EQ(rt.service<AudioService>().playCount("Rock"), c.rocks);
        EXPECT_EQ(rt.service<AudioService>().playCount("Wood"), c.woods);
    }
}

}  // namespace
}  // namespace offroad
