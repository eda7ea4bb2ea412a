/*
 * Drives colliders through the physics world and checks which contact calls the components on both
 * sides receive, in what order and how often. A logging component turns each call into one line of
 * text in a list owned by the fixture, and the tests compare those lines or count them. The list
 * is reached through a static pointer that is set before each test and cleared after it, so a
 * logger writes nothing outside a test. Contacts are worked out as the world steps: a test moves
 * or changes an object, runs some steps, then reads the list.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/TypeRegistration.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace offroad {
namespace {

using test::PhysicsTest;

// Writes "<object> <event> <other object>" for every contact call.
class ContactLog : public Component {
    OFFROAD_COMPONENT(ContactLog)
  public:
    // One list shared by all loggers, so lines from different objects stand in the order the calls
    // came. It is not owned here, and null means that nothing is recorded.
    static std::vector<std::string>* events;
    std::vector<Collision> collisions;
    bool throwOnEnter = false;
    Ref<GameObject> deactivateOnEnter;
    Ref<GameObject> destroyOnEnter;

    // The line is written before anything is broken, so the call is counted even when the listener
    // then throws. The throw comes last so that the deactivation and the destruction have already
    // been asked for by then.
    void onTriggerEnter(Collider& other) override {
        note("enter", other);
        if (GameObject* o = deactivateOnEnter.get()) o->setActive(false);
        if (GameObject* o = destroyOnEnter.get()) runtime().destroy(*o);
        if (throwOnEnter) throw std::runtime_error("listener broke");
    }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    // Collisions log "hit" and "part" where triggers log "enter" and "exit", so a count can't mix
    // the two kinds. The whole collision is kept as well, for tests that look at its point, normal
    // and velocity.
    void onCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        note("hit", *c.collider);
    }
    void onCollisionExit(const Collision& c) override { note("part", *c.collider); }

  private:
    void note(const char* what, Collider& other) {
        if (events)
            events->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
    }
};
std::vector<std::string>* ContactLog::events = nullptr;
OFFROAD_REGISTER(ContactLog, Component) {}

class ContactsTest : public PhysicsTest {
  protected:
    void SetUp() override { ContactLog::events = &events; }
    // The list is destroyed before the base fixture's members. With the pointer cleared, a contact
    // call that reaches a logger after the test finds null in note() and writes nothing.
    void TearDown() override { ContactLog::events = nullptr; }

    // A trigger box without a rigidbody, so it counts as scenery. By default it reaches 2 units
    // from its centre along each axis.
    GameObject& zone(const std::string& name, const Vec3& position, Vec3 size = Vec3(4.0f)) {
        GameObject& o = rt.createObject(name);
        o.transform().setPosition(position);
        auto& box = o.addComponent<BoxCollider>();
        box.setSize(size);
        box.setTrigger(true);
        o.addComponent<ContactLog>();
        return o;
    }

    // A kinematic car driven along x by its transform.
    Rigidbody& car(const Vec3& position) {
        Rigidbody& body = box("Car", position);
        body.setKinematic(true);
        body.gameObject().addComponent<ContactLog>();
        return body;
    }

    // Matches whole lines, so "Zone enter Car" doesn't count "Car enter Zone", the same contact
    // told from the other side.
    int count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    std::vector<std::string> events;
};

TEST_F(ContactsTest, TriggerReportsEnterThenStayEveryStepThenExit) {
    zone("Zone", {0, 0, 0});
    Rigidbody& body = car({-4, 0, 0});
    std::vector<std::string> zoneEvents;
    // 40 moves of 0.2 carry the car from x = -4 to 4. They touch while the centres are less than 2
    // + 0.5 = 2.5 apart, so 5 / 0.2 = 25 steps overlap, and the exit adds one more line.
    for (int i = 0; i < 40; ++i) {
        body.transform().translate({0.2f, 0, 0}, true);
        steps(1);
    }
    for (const std::string& e : events) {
        // Keeps the zone's own lines; the car's logger writes to the same list.
        if (e.rfind("Zone ", 0) == 0) zoneEvents.push_back(e);
    }
    ASSERT_GE(zoneEvents.size(), 3u);
    EXPECT_EQ(zoneEvents.front(), "Zone enter Car");
    EXPECT_EQ(zoneEvents.back(), "Zone exit Car");
    for (std::size_t i = 1; i + 1 < zoneEvents.size(); ++i)
        EXPECT_EQ(zoneEvents[i], "Zone stay Car") << i;
    // The car is 1 wide, the zone 4: it overlaps for about 5 units of its 8 of travel.
    EXPECT_NEAR(static_cast<int>(zoneEvents.size()), 25, 2);
    EXPECT_EQ(count("Car enter Zone"), 1) << "the entering side is told too";
    EXPECT_EQ(count("Car exit Zone"), 1);
}

TEST_F(ContactsTest, EveryColliderOfABodyInATriggerIsItsOwnPair) {
    zone("Zone", {0, 0, 0}, Vec3(10.0f));
    Rigidbody& body = car({-20, 0, 0});
    GameObject& roof = rt.createObject("Roof", &body.transform());
    roof.transform().setLocalPosition({0, 1, 0});
    roof.addComponent<SphereCollider>().setRadius(0.4f);
    roof.addComponent<ContactLog>();
    // A step with the car still outside, so that the move into the zone is what starts the pairs.
    steps(1);
    body.transform().setPosition({0, 0, 0});
    steps(2);
    EXPECT_EQ(count("Zone enter Car"), 1);
    EXPECT_EQ(count("Zone enter Roof"), 1);
    EXPECT_EQ(count("Car enter Zone"), 2) << "the body's object hears of each of its colliders";
    EXPECT_EQ(count("Roof enter Zone"), 1) << "the roof's object only of its own";
    body.transform().setPosition({30, 0, 0});
    steps(2);
    EXPECT_EQ(count("Zone exit Car"), 1);
    EXPECT_EQ(count("Zone exit Roof"), 1);
    EXPECT_EQ(count("Car exit Zone"), 2);
}

TEST_F(ContactsTest, CollisionEnterTellsWhatWasHitAndHowHard) {
    GameObject& cliff = rt.createObject("Cliff");
    GameObject& rock = rt.createObject("Rock", &cliff.transform());
    // The rock is 1 high and centred at -0.5, which puts its top at y = 0. The stone's underside
    // starts at 2.5 - 0.5 = 2, the height it falls.
    rock.transform().setPosition({0, -0.5f, 0});
    rock.addComponent<BoxCollider>().setSize({10, 1, 10});
    rock.addComponent<ContactLog>();
    Rigidbody& stone = box("Stone", {0, 2.5f, 0}, 3.0f);
    auto& log = stone.gameObject().addComponent<ContactLog>();
    steps(60);
    ASSERT_EQ(log.collisions.size(), 1u) << "one enter while it lies there";
    const Collision& hit = log.collisions.front();
    EXPECT_EQ(&hit.gameObject(), &rock);
    EXPECT_EQ(&hit.root(), &cliff.transform());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.thisCollider, stone.getComponent<BoxCollider>());
    EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
    EXPECT_GT(hit.normal.y, 0.99f) << "from the rock towards the stone";
    // It fell 2 units: about 6.3 units per second when it met the rock.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.0f), 0.3f);

    const auto& rockLog = *rock.getComponent<ContactLog>();
    ASSERT_EQ(rockLog.collisions.size(), 1u);
    EXPECT_EQ(rockLog.collisions.front().rigidbody, &stone);
    // The rock is told of the same impact with the sign turned round: about -6.3 where the stone
    // saw +6.3.
    EXPECT_LT(rockLog.collisions.front().relativeVelocity.y, -5.0f);

    stone.setPosition({0, 10, 0});
    steps(2);
    EXPECT_EQ(count("Stone part Rock"), 1);
    EXPECT_EQ(count("Rock part Stone"), 1);
}

TEST_F(ContactsTest, ADisabledColliderEndsItsPairsAtTheNextStep) {
    zone("Zone", {0, 0, 0});
    Rigidbody& body = car({0, 0, 0});
    steps(3);
    ASSERT_EQ(count("Zone enter Car"), 1);
    body.getComponent<BoxCollider>()->setEnabled(false);
    steps(1);
    EXPECT_EQ(count("Zone exit Car"), 1);
    body.getComponent<BoxCollider>()->setEnabled(true);
    steps(1);
    // Nothing has moved, yet enabling the collider again makes a new pair, so a second enter is
    // logged.
    EXPECT_EQ(count("Zone enter Car"), 2);
}

TEST_F(ContactsTest, ABodyAsleepInATriggerStaysInIt) {
    ground();
    zone("Zone", {0, 1, 0});
    Rigidbody& crate = box("Crate", {0, 0.5f, 0});
    steps(200);
    ASSERT_TRUE(crate.isSleeping());
    // Drops the lines from the settling, so the three steps that follow must give exactly three
    // stays.
    events.clear();
    steps(3);
    EXPECT_EQ(count("Zone stay Crate"), 3);
    EXPECT_EQ(count("Zone exit Crate"), 0);
}

TEST_F(ContactsTest, ListenersThatBreakThingsDoNotStopTheOthers) {
    CaptureSink sink;
    rt.log().addSink(&sink);
    GameObject& first = zone("First", {0, 0, 0});
    GameObject& second = zone("Second", {0, 0, 0});
    GameObject& third = zone("Third", {0, 0, 0});
    // The car starts clear of the three zones, which share one place, so it enters them all in the
    // same step.
    Rigidbody& body = car({20, 0, 0});
    auto& breaker = *first.getComponent<ContactLog>();
    breaker.throwOnEnter = true;
    // The third zone stays silent only if the first zone's listener is called before it.
    breaker.destroyOnEnter = &third;
    second.getComponent<ContactLog>()->deactivateOnEnter = &body.gameObject();
    steps(1);
    body.transform().setPosition({0, 0, 0});
    steps(3);
    EXPECT_EQ(count("First enter Car"), 1);
    EXPECT_EQ(count("Second enter Car"), 1);
    EXPECT_EQ(count("Third enter Car"), 0) << "destroyed before its turn";
    EXPECT_TRUE(sink.contains("First (ContactLog) onTriggerEnter: listener broke"));
    EXPECT_EQ(count("First exit Car"), 1) << "the deactivated car left the zones";
    // The sink is local to this test while the log belongs to the fixture's runtime, so it must be
    // taken off before it goes out of scope.
    rt.log().removeSink(&sink);
}

TEST_F(ContactsTest, StaticCollidersAndTriggersDoNotMeet) {
    zone("Zone", {0, 0, 0});
    GameObject& wall = rt.createObject("Wall");
    wall.addComponent<BoxCollider>();
    wall.addComponent<ContactLog>();
    steps(3);
    EXPECT_TRUE(events.empty()) << "scenery without a body never counts as entering";
}

// What a trigger carried by a body meets of what stands still: a dynamic body's trigger meets
// scenery too; a kinematic one's meets static triggers (a camera's volume dipping into water)
// but not the static solids it is sunk in, whose contacts Bullet would work out every step.
TEST_F(ContactsTest, ACarriedTriggerMeetsSceneryOnlyWhenItsBodyIsDynamic) {
    struct Case {
        const char* name;
        bool kinematic;
        bool sceneryIsTrigger;
        bool meets;
    };
    const Case cases[] = {
        {"kinematic over solid", true, false, false},
        {"kinematic over trigger", true, true, true},
        {"dynamic over solid", false, false, true},
    };
    // Each case far from the others, all in one world.
    float x = 0.0f;
    for (const Case& c : cases) {
        GameObject& scenery = rt.createObject(std::string("Scenery ") + c.name);
        scenery.transform().setPosition({x, 0, 0});
        auto& slab = scenery.addComponent<BoxCollider>();
        slab.setSize({20.0f, 4.0f, 20.0f});
        slab.setTrigger(c.sceneryIsTrigger);
        Rigidbody& body = box(std::string("Volume ") + c.name, {x, 0, 0});
        body.setKinematic(c.kinematic);
        body.getComponent<BoxCollider>()->setTrigger(true);
        body.gameObject().addComponent<ContactLog>();
        // The slabs are 20 wide, so steps of 100 leave 80 units between neighbours and no volume
        // reaches another case's scenery.
        x += 100.0f;
    }
    // Two steps are enough to report an enter, and too few for the dynamic volume to fall out of
    // its slab, which reaches 2 units below its centre.
    steps(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        EXPECT_EQ(count("Volume " + name + " enter Scenery " + name), c.meets ? 1 : 0);
    }
}

}  // namespace
}  // namespace offroad
