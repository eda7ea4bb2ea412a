/*
 * Tests EventTrigger, which maps UI event kinds to lists of actions and listeners. The scene
 * always has a probe called Target and a Pedal whose triggers each test supplies as JSON. Firing
 * an event runs the entries of that kind in file order and returns whether anything was there to
 * run. Further tests cover listeners added in code, the conversion between event names and kinds,
 * and the exact place reported for a faulty entry.
 */
#include <gtest/gtest.h>

#include "UiProbe.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/EventTrigger.h"

namespace offroad {
namespace {

using test::UiProbe;
using Strings = std::vector<std::string>;

class EventTriggerTest : public ::testing::Test {
  protected:
    // Takes the whole triggers array, brackets included, so "[]" gives a trigger with no entries.
    void load(const std::string& triggers) {
        SceneLoader(rt, ".").loadText(
            R"({"objects": [{"name": "Target", "components": [{"type": "UiProbe"}]},
                {"name": "Pedal", "components": [{"type": "EventTrigger", "triggers": )" +
                triggers + "}]}]}",
            "ui.json");
    }
    Runtime rt;
};

TEST_F(EventTriggerTest, FiresOnlyTheEntriesOfThatEvent) {
    load(R"([{"event": "PointerDown", "actions": [{"target": "Target", "message": "Flag",
                                                   "argument": true}]},
             {"event": "PointerUp", "actions": [{"target": "Target", "message": "Flag",
                                                 "argument": false}]},
             {"event": "PointerDown", "actions": [{"target": "Target", "message": "Hit"}]}])");
    auto& trigger = rt.require("Pedal").requireComponent<EventTrigger>();
    auto& probe = rt.require("Target").requireComponent<UiProbe>();

    EXPECT_TRUE(trigger.fire(UiEventKind::PointerDown));
    // Both PointerDown entries run, although the PointerUp entry stands between them in the file.
    EXPECT_EQ(probe.received, (Strings{"Flag 1", "Hit"}));
    EXPECT_TRUE(trigger.fire(UiEventKind::PointerUp));
    EXPECT_FALSE(trigger.fire(UiEventKind::PointerClick)) << "nothing bound to a click";
    EXPECT_EQ(probe.received, (Strings{"Flag 1", "Hit", "Flag 0"}));

    trigger.setEnabled(false);
    EXPECT_FALSE(trigger.fire(UiEventKind::PointerDown));
    // Still the three messages from before, so the disabled trigger sent nothing.
    EXPECT_EQ(probe.received.size(), 3u);
}

TEST_F(EventTriggerTest, CodeCanListenToAnEvent) {
    load("[]");
    auto& trigger = rt.require("Pedal").requireComponent<EventTrigger>();
    int clicks = 0;
    // The first call has to create the entry, since none was loaded. The second finds the same
    // one, which is why a single trigger is expected below.
    trigger.on(UiEventKind::PointerClick).addListener([&] { ++clicks; });
    trigger.on(UiEventKind::PointerClick).addListener([&] { ++clicks; });
    EXPECT_EQ(trigger.triggers.size(), 1u);
    // The entry has listeners but no actions, and firing still reaches both of them.
    trigger.fire(UiEventKind::PointerClick);
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventTriggerTest, EventNamesRoundTrip) {
    // Runs from 0 up to and including Cancel, so an enumerator placed after Cancel would not be
    // checked here.
    for (int i = 0; i <= static_cast<int>(UiEventKind::Cancel); ++i) {
        const auto kind = static_cast<UiEventKind>(i);
        EXPECT_EQ(parseUiEventKind(toString(kind)), kind);
    }
    // Names match by exact case, and an unknown one gives an empty optional instead of an
    // exception.
    EXPECT_EQ(parseUiEventKind("pointerdown"), std::nullopt);
}

TEST_F(EventTriggerTest, BadEntriesAreContentProblemsAtTheirPlace) {
    // The second row starts with a valid entry whose actions are empty, so the problem must carry
    // index 1, and an empty list is told apart from an absent one.
    const struct {
        const char* triggers;
        const char* where;
        const char* reason;
    } cases[] = {
        {R"([{"event": "Hover", "actions": []}])", "triggers[0].event", "unknown event \"Hover\""},
        {R"([{"event": "Drag", "actions": []}, {"event": "Drop"}])", "triggers[1].actions",
         "a trigger needs \"actions\""},
        {R"([{"event": "Drop", "actions": [{"target": "Nowhere", "message": "Hit"}]}])",
         "triggers[0].actions[0].target", "missing reference \"Nowhere\""},
    };
    for (const auto& c : cases) {
        // A new runtime for each row, so nothing from an earlier load can affect the next.
        Runtime fresh;
        try {
            SceneLoader(fresh, ".")
                .loadText(
                    std::string(
                        R"({"objects": [{"name": "P", "components": [{"type": "EventTrigger", "triggers": )") +
                        c.triggers + "}]}]}",
                    "ui.json");
            ADD_FAILURE() << c.triggers << " loaded";
        } catch (const SceneError& e) {
            ASSERT_EQ(e.problems().size(), 1u);
            // Compared in full, unlike a substring search: the prefix is fixed because the scene
            // has one object with one component.
            EXPECT_EQ(e.problems()[0].where, std::string("objects[0].components[0].") + c.where);
            EXPECT_EQ(e.problems()[0].reason, c.reason);
        }
    }
}

}  // namespace
}  // namespace offroad
