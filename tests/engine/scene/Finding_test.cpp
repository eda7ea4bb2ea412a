/*
 * Checks what the runtime's lookups return by name, tag, path and component type, and in which
 * order. Shared rules run through the tests: inactive and destroyed objects are skipped, and
 * several matches come back in creation order, whatever order they were switched on or given
 * components. Lookups must follow each setActive, setName, setTag and destroy at once, since most
 * checks run without a frame in between.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "support/Recorder.h"

namespace offroad {
namespace {

// A kind of component with a narrower kind of its own, as colliders have boxes and spheres.
class Plant : public Component {
    OFFROAD_COMPONENT(Plant)
};
// The second argument names the base kind; with Fern registered under Plant below, a search for
// Plant also returns ferns.
OFFROAD_REGISTER(Plant, Component) {}
class Fern : public Plant {
    OFFROAD_COMPONENT(Fern)
};
OFFROAD_REGISTER(Fern, Plant) {}

TEST(Finding, ByNameSkipsInactiveAndTakesTheFirstCreated) {
    Runtime rt;
    GameObject& first = rt.createObject("Twin");
    GameObject& second = rt.createObject("Twin");
    EXPECT_EQ(rt.find("Twin"), &first);
    first.setActive(false);
    EXPECT_EQ(rt.find("Twin"), &second);
    second.setActive(false);
    EXPECT_EQ(rt.find("Twin"), nullptr);
    // Where find returns null for a missing name, require throws.
    EXPECT_THROW(rt.require("Twin"), EngineError);
}

TEST(Finding, InactiveParentHidesItsChildren) {
    Runtime rt;
    GameObject& parent = rt.createObject("Parent");
    rt.createObject("Child", &parent.transform());
    EXPECT_NE(rt.find("Child"), nullptr);
    // Only the parent is switched off; the child's own setting is untouched, yet it can no longer
    // be found.
    parent.setActive(false);
    EXPECT_EQ(rt.find("Child"), nullptr);
}

TEST(Finding, RenameAndRetagKeepTheIndexesRight) {
    Runtime rt;
    GameObject& o = rt.createObject("Old");
    o.setTag("Player");
    // Renaming comes after tagging, so the tag has to survive the new name as well as the old name
    // being dropped.
    o.setName("New");
    EXPECT_EQ(rt.find("Old"), nullptr);
    EXPECT_EQ(rt.find("New"), &o);
    o.setTag("Enemy");
    EXPECT_EQ(rt.findWithTag("Player"), nullptr);
    EXPECT_EQ(rt.findWithTag("Enemy"), &o);
}

TEST(Finding, ByTagInCreationOrder) {
    Runtime rt;
    std::vector<GameObject*> made;
    for (const char* name : {"a", "b", "c"}) {
        GameObject& o = rt.createObject(name);
        o.setTag("Tree");
        made.push_back(&o);
    }
    made[1]->setActive(false);
    EXPECT_EQ(rt.findWithTag("Tree"), made[0]);
    EXPECT_EQ(rt.findAllWithTag("Tree"), (std::vector<GameObject*>{made[0], made[2]}));
}

// However namesakes come back (in order, backwards, mixed, some destroyed on the way), the
// finds keep creation order.
TEST(Finding, NamesakesSwitchedBackOnInAnyOrderKeepCreationOrder) {
    // Each list gives the indexes of made in the order they are switched on. For {3, 0, 5, 1, 4,
    // 2} the expected results grow as {3}, {0, 3}, {0, 3, 5}, {0, 1, 3, 5}, the same again after
    // 4, then {0, 1, 2, 3, 5}.
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {3, 0, 5, 1, 4, 2}, {2, 3, 0, 1, 5, 4}};
    for (const auto& order : orders) {
        Runtime rt;
        std::vector<GameObject*> made;
        for (int i = 0; i < 6; ++i) {
            GameObject& o = rt.createObject("Tree");
            o.setTag("Tree");
            made.push_back(&o);
        }
        // No frame runs after this, so the object is marked but not yet freed, and the setActive
        // calls on made[4] below still reach a live object.
        rt.destroy(*made[4]);
        for (GameObject* o : made)
            o->setActive(false);
        std::vector<bool> on(made.size(), false);
        for (int i : order) {
            made[static_cast<std::size_t>(i)]->setActive(true);
            // Switching the destroyed object on must not bring it back into the results.
            on[static_cast<std::size_t>(i)] = i != 4;
            std::vector<GameObject*> expected;
            // Walking made by index builds the expected list in creation order, independent of the
            // order of switching.
            for (std::size_t k = 0; k < made.size(); ++k) {
                if (on[k]) expected.push_back(made[k]);
            }
            ASSERT_EQ(rt.findAllWithTag("Tree"), expected) << "after switching on " << i;
            EXPECT_EQ(rt.find("Tree"), expected.empty() ? nullptr : expected.front());
        }
    }
}

TEST(Finding, PathFromARootObject) {
    Runtime rt;
    GameObject& canvas = rt.createObject("GameCanvas");
    GameObject& panel = rt.createObject("Elementals", &canvas.transform());
    GameObject& bar = rt.createObject("Bar", &panel.transform());
    EXPECT_EQ(rt.find("GameCanvas/Elementals/Bar"), &bar);
    EXPECT_EQ(rt.find("Elementals/Bar"), nullptr) << "a path starts at a root";
    // Transform::find starts below its own object, so the path that fails from the runtime
    // succeeds from the canvas.
    EXPECT_EQ(canvas.transform().find("Elementals/Bar"), &bar.transform());
}

TEST(Finding, ComponentsByType) {
    Runtime rt;
    GameObject& o = rt.createObject("O");
    EXPECT_EQ(o.getComponent<test::Recorder>(), nullptr);
    auto& r = o.addComponent<test::Recorder>();
    GameObject& child = rt.createObject("C", &o.transform());
    EXPECT_EQ(o.getComponent<test::Recorder>(), &r);
    // The child has no Recorder, so the search has to climb to its parent; requireComponent below
    // looks at the child alone and throws.
    EXPECT_EQ(child.getComponentInParent<test::Recorder>(), &r);
    EXPECT_EQ(rt.findObjectOfType<test::Recorder>(), &r);
    EXPECT_THROW(child.requireComponent<test::Recorder>(), EngineError);
}

// Every component of a kind, narrower kinds included, objects in creation order and on one
// object in the order its components came; templates, inactive and destroyed ones left out.
TEST(Finding, AllComponentsOfAKindInCreationOrder) {
    Runtime rt;
    GameObject& a = rt.createObject("A");
    GameObject& b = rt.createObject("B");
    GameObject& hidden = rt.createObject("Hidden");
    GameObject& doomed = rt.createObject("Doomed");
    // Components are added to b before a, and in a different order on each, so a result sorted by
    // when components were added would differ from the expected one: a's two first, then b's fern
    // before its plant.
    Fern& bFern = b.addComponent<Fern>();
    Plant& aPlant = a.addComponent<Plant>();
    Fern& aFern = a.addComponent<Fern>();
    Plant& bPlant = b.addComponent<Plant>();
    hidden.addComponent<Plant>();
    hidden.setActive(false);
    doomed.addComponent<Fern>();
    rt.createTemplate("Seed").addComponent<Plant>();
    rt.destroy(doomed);
    EXPECT_EQ(rt.findObjectsOfType<Plant>(),
              (std::vector<Plant*>{&aPlant, &aFern, &bFern, &bPlant}));
    EXPECT_EQ(rt.findObjectsOfType<Fern>(), (std::vector<Fern*>{&aFern, &bFern}));
    EXPECT_EQ(rt.findObjectOfType<Plant>(), &aPlant);
    EXPECT_EQ(rt.findObjectOfType<Fern>(), &aFern);
    rt.frame(1.0f / 60);  // the destroyed fern is freed
    rt.destroy(aFern);
    rt.frame(1.0f / 60);
    EXPECT_EQ(rt.findObjectsOfType<Fern>(), std::vector<Fern*>{&bFern});
    // Plants are now aPlant, bFern, bPlant and the one on hidden, which makes four; the template's
    // plant still does not count.
    hidden.setActive(true);
    EXPECT_EQ(rt.findObjectsOfType<Plant>().size(), 4u);
}

}  // namespace
}  // namespace offroad
