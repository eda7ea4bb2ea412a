/*
 * Tests how a Button passes a click on. Each test builds a small scene, from JSON text or in code,
 * clicks the button and then reads what a UiProbe recorded, what the listeners counted or what the
 * log sink captured. A click runs the actions bound in onClick first and the listeners added in
 * code after them. The later tests cover the edges: a listener that removes itself, targets that
 * throw or are gone, bindings in template copies, and malformed bindings that must fail at load
 * time.
 */
#include <gtest/gtest.h>

#include "UiProbe.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"

namespace offroad {
namespace {

using test::UiProbe;
using Strings = std::vector<std::string>;

class ButtonTest : public ::testing::Test {
  protected:
    // Attached before any scene is loaded, so the sink also catches the click lines and the errors
    // that the tests look for.
    void SetUp() override { rt.log().addSink(&sink); }

    // Callers pass the objects separated by commas and without the outer brackets. The name
    // "ui.json" labels the text and comes back as the file of a reported problem.
    std::vector<GameObject*> load(const std::string& objects) {
        return SceneLoader(rt, ".").loadText(R"({"objects": [)" + objects + "]}", "ui.json");
    }

    CaptureSink sink;  // outlives the runtime, which logs while it shuts down
    Runtime rt;
};

// The four actions cover the argument forms in turn: none, a number, a string and an object
// reference. The last one points back at the button's own object.
constexpr const char* kMenu = R"(
    {"name": "Target", "components": [{"type": "UiProbe"}]},
    {"name": "Canvas", "children": [
      {"name": "Play", "components": [{"type": "Button", "onClick": [
        {"target": "Target", "message": "Hit"},
        {"target": "Target", "message": "Took", "argument": 2.5},
        {"target": "Target", "message": "Named", "argument": "Menu"},
        {"target": "Target", "message": "Aim", "argument": {"object": "Canvas/Play"}}
      ]}]}
    ]})";

TEST_F(ButtonTest, ClickSendsTheBoundMessagesInOrder) {
    load(kMenu);
    auto& button = rt.require("Canvas/Play").requireComponent<Button>();
    auto& probe = rt.require("Target").requireComponent<UiProbe>();

    EXPECT_TRUE(button.click());
    // The probe turns an object argument into its path, so a reference that did not resolve would
    // read "Aim none" here.
    EXPECT_EQ(probe.received, (Strings{"Hit", "Took 2.5", "Named Menu", "Aim Canvas/Play"}));
    EXPECT_TRUE(sink.contains("click Canvas/Play"));
}

TEST_F(ButtonTest, IgnoresClicksWhenItCannotBePressed) {
    load(kMenu);
    GameObject& play = rt.require("Canvas/Play");
    auto& button = play.requireComponent<Button>();
    auto& probe = rt.require("Target").requireComponent<UiProbe>();
    // Each row switches off exactly one of the three conditions, so a refusal can be put down to
    // that condition alone.
    const struct {
        const char* why;
        bool interactable, enabled, active;
    } cases[] = {
        {"not interactable", false, true, true},
        {"component disabled", true, false, true},
        {"object inactive", true, true, false},
    };
    // All three settings are written on each pass, which undoes what the previous row switched
    // off.
    for (const auto& c : cases) {
        button.interactable = c.interactable;
        button.setEnabled(c.enabled);
        play.setActive(c.active);
        EXPECT_FALSE(button.click()) << c.why;
    }
    EXPECT_TRUE(probe.received.empty());
}

TEST_F(ButtonTest, CodeListenersRunAfterBindingsAndCanBeRemoved) {
    load(kMenu);
    auto& button = rt.require("Canvas/Play").requireComponent<Button>();
    auto& probe = rt.require("Target").requireComponent<UiProbe>();
    // Keeps only the "Hit" binding, so the expected lists stay short.
    button.onClick.actions.resize(1);
    const auto id = button.onClick.addListener([&] { probe.received.push_back("listener"); });

    button.click();
    EXPECT_EQ(probe.received, (Strings{"Hit", "listener"}));

    EXPECT_TRUE(button.onClick.removeListener(id));
    // The id is used up by the first removal, so a second attempt reports false.
    EXPECT_FALSE(button.onClick.removeListener(id));
    button.click();
    // The probe is not cleared between clicks: the first two entries come from the first click and
    // the last "Hit" from the second.
    EXPECT_EQ(probe.received, (Strings{"Hit", "listener", "Hit"}));
}

TEST_F(ButtonTest, AListenerMayRemoveItselfWhileTheClickRuns) {
    Button& button = rt.createObject("B").addComponent<Button>();
    int first = 0, second = 0;
    // Declared ahead of the lambda, which captures it by reference. The real id is only assigned
    // once addListener returns, well before a click reads it.
    UiEvent<>::ListenerId onceId = 0;
    onceId = button.onClick.addListener([&] {
        ++first;
        button.onClick.removeListener(onceId);
    });
    button.onClick.addListener([&] { ++second; });
    button.click();
    button.click();
    EXPECT_EQ(first, 1);
    // A removal that made the running click skip the next listener would leave this at 1.
    EXPECT_EQ(second, 2);
}

TEST_F(ButtonTest, AFailingOrVanishedTargetDoesNotStopTheRest) {
    load(R"({"name": "Gone", "components": [{"type": "UiProbe"}]},
            {"name": "Target", "components": [{"type": "UiProbe"}]},
            {"name": "B", "components": [{"type": "Button", "onClick": [
              {"target": "Gone", "message": "Hit"},
              {"target": "Target", "message": "Fail"},
              {"target": "Target", "message": "Hit"}]}]})");
    // Destroyed after loading on purpose: a target that is missing during the load is a
    // SceneError, while this one resolves first and vanishes later.
    rt.destroy(rt.require("Gone"));
    auto& button = rt.require("B").requireComponent<Button>();
    int listened = 0;
    // Added ahead of the counting listener, so that a count of 1 shows the click went on past the
    // exception.
    button.onClick.addListener([&] { throw EngineError("listener broke"); });
    button.onClick.addListener([&] { ++listened; });

    button.click();
    // Fail records its name before it throws, so both messages to Target show up.
    EXPECT_EQ(rt.require("Target").requireComponent<UiProbe>().received, (Strings{"Fail", "Hit"}));
    EXPECT_EQ(listened, 1);
    EXPECT_TRUE(sink.contains("the target of \"Hit\" is gone"));
    EXPECT_TRUE(sink.contains("listener broke"));
}

TEST_F(ButtonTest, TemplateCopiesBindToTheirOwnTree) {
    GameObject& tpl = rt.createTemplate("Row");
    GameObject& label = rt.createObject("Label", &tpl.transform());
    label.addComponent<UiProbe>();
    auto& button = tpl.addComponent<Button>();
    // The action refers to the template's own child, which is the reference that instantiate has
    // to redirect to the copy's child.
    button.onClick.actions.push_back({Ref<GameObject>(label), "Hit", false, {}});
    // Does nothing when called; it gives the original a listener, so that the copy's count of 0
    // means something.
    button.onClick.addListener([] {});

    GameObject& copy = rt.instantiate(tpl);
    auto& copied = copy.requireComponent<Button>();
    EXPECT_EQ(copied.onClick.listenerCount(), 0) << "code listeners belong to the original";
    copied.click();
    EXPECT_EQ(copy.transform().child(0).gameObject().requireComponent<UiProbe>().received,
              (Strings{"Hit"}));
    EXPECT_TRUE(label.requireComponent<UiProbe>().received.empty());
}

TEST_F(ButtonTest, BadBindingsNameWhereTheyAre) {
    // Each row holds the JSON of one action, then text that must occur in the problem's location
    // and in its reason.
    const struct {
        const char* action;
        const char* where;
        const char* reason;
    } cases[] = {
        {R"({"target": "T"})", "onClick[0].message", "needs a \"message\""},
        {R"({"message": "Hit"})", "onClick[0].target", "needs a \"target\""},
        {R"({"target": "T", "message": "Hit", "when": 1})", "onClick[0]", "unknown key \"when\""},
        {R"({"target": "T", "message": "Hit", "argument": null})", "onClick[0].argument",
         "expected a boolean"},
        {R"({"target": "Nowhere", "message": "Hit"})", "onClick[0].target",
         "missing reference \"Nowhere\""},
        {R"("Hit")", "onClick[0]", "expected an action object"},
    };
    for (const auto& c : cases) {
        try {
            load(std::string(R"({"name": "T", "components": [{"type": "Button", "onClick": [)") +
                 c.action + "]}]}");
            // Reached only when the load did not throw, so a bad binding that is accepted fails
            // the test.
            ADD_FAILURE() << c.action << " loaded";
        } catch (const SceneError& e) {
            // Stops the test on a wrong count, which also keeps the index below in range.
            ASSERT_EQ(e.problems().size(), 1u) << c.action;
            const ContentProblem& p = e.problems()[0];
            EXPECT_EQ(p.file, "ui.json");
            // Searched as a substring, because the location also names the object and component
            // around the binding.
            EXPECT_NE(p.where.find(c.where), std::string::npos) << c.action << " at " << p.where;
            EXPECT_NE(p.reason.find(c.reason), std::string::npos) << c.action << ": " << p.reason;
        }
    }
}

}  // namespace
}  // namespace offroad
