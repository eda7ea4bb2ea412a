/*
 * Checks which mission state and vehicle a scene leaves active after its first frame, judged only
 * by the scene graph and the log. The choice is steered by stored preferences, so a test writes
 * them first, then loads a small JSON scene through SceneLoader and runs one frame. The chosen
 * vehicle is moved out of its holder, which is why lookups search both the holder and the scene
 * roots. One Runtime serves a whole test, so a second load needs the old roots destroyed and a
 * frame run first.
 */
#include "game/flow/SelectStateAndCar.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/PreferencesStore.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Must match the number of children under "States" and "Vehicles" in kLevel, since selection()
// uses it to index the first and to build the names V0 to V4.
constexpr int kStates = 5;

// Five mission states with their vehicles; the scene's own state is 1.
constexpr const char* kLevel = R"({
  "name": "Level",
  "objects": [
    { "name": "GameCanvas", "components": [
      { "type": "SelectStateAndCar", "States": "States", "vehicles": "Vehicles", "MaxState": 4, "CurrentState": 1 } ] },
    { "name": "States", "children": [ { "name": "S0" }, { "name": "S1" }, { "name": "S2" }, { "name": "S3" }, { "name": "S4" } ] },
    { "name": "Vehicles", "children": [ { "name": "V0" }, { "name": "V1" }, { "name": "V2" }, { "name": "V3" }, { "name": "V4" } ] }
  ]
})";

// Indices are in rising order, so they compare directly with the expected lists. An empty detached
// means that all five vehicles are still in their holder; had several left, the highest index
// would remain.
struct Selection {
    std::vector<int> activeStates;
    std::vector<int> activeVehicles;
    std::optional<int> detached;
};

class SelectStateAndCarTest : public ::testing::Test {
  protected:
    SelectStateAndCarTest() { rt.log().addSink(&sink); }

    // Preferences must be set before this call, because the one frame run here is when the
    // component acts. The roots of an earlier load are replaced, so root() sees the latest scene
    // only.
    void startLevel(const char* text = kLevel) {
        roots = SceneLoader(rt, ".").loadText(text, "Level.json");
        rt.frame(kFrame);
    }
    GameObject& root(const char* name) {
        for (GameObject* r : roots)
            if (r->name() == name) return *r;
        throw EngineError(name);
    }
    // Vehicle i is found by name: a detached vehicle has left its holder.
    Selection selection() {
        Selection s;
        for (int i = 0; i < kStates; ++i) {
            if (root("States").childObject(i).activeSelf()) s.activeStates.push_back(i);
            const std::string name = "V" + std::to_string(i);
            Transform* inHolder = root("Vehicles").transform().find(name);
            GameObject* vehicle = inHolder ? &inHolder->gameObject() : nullptr;
            if (!vehicle) {
                for (GameObject* r : rt.rootObjects())
                    if (r->name() == name) vehicle = r;
                // Absence from the holder is enough to count as detached, even when no root
                // carries the name.
                s.detached = i;
            }
            if (vehicle && vehicle->activeSelf()) s.activeVehicles.push_back(i);
        }
        return s;
    }

    // Declared before the runtime and so destroyed after it: the log may still hold the sink's
    // address while the runtime goes down.
    CaptureSink sink;
    Runtime rt;
    std::vector<GameObject*> roots;
};

TEST_F(SelectStateAndCarTest, ActivatesTheChosenStateOrFreeVehicleOnly) {
    struct Case {
        const char* name;
        int gameMode;
        // The stored type matters as well as the number: 3 is written as an integer and selects
        // state 3, while 3.0f is written as a float and leaves the scene's state 1. An empty value
        // deletes the key.
        std::optional<PreferencesStore::Stored> levelState;
        int freeCarNo;
        std::vector<int> states;
        std::vector<int> vehicles;
        std::optional<int> detached;
        // A fragment of the expected error, or null when the case must log no error at all.
        const char* logged;
    };
    // The JSON switches nothing off, so a scene that is left alone shows all five states and
    // vehicles active.
    const std::vector<int> all{0, 1, 2, 3, 4};
    const Case cases[] = {
        {"career, stored state", 0, 3, 0, {3}, {3}, 3, nullptr},
        {"career, no stored state keeps the scene's", 0, std::nullopt, 0, {1}, {1}, 1, nullptr},
        {"career, a misread state keeps the scene's", 0, 3.0f, 0, {1}, {1}, 1, nullptr},
        {"career, state beyond the scene",
         0,
         7,
         0,
         {},
         {},
         std::nullopt,
         "mission state 7 is outside the 5 states of this scene; no vehicle is active"},
        {"free drive", 1, 3, 2, {}, {2}, 2, nullptr},
        {"free drive, vehicle beyond the scene",
         1,
         3,
         9,
         {},
         {},
         std::nullopt,
         "FreeCarNo 9 is outside the 5 vehicles of this scene; no vehicle is active"},
        {"free drive, negative vehicle", 1, 3, -1, {}, {}, std::nullopt, "FreeCarNo -1 is outside"},
        {"an unknown mode leaves the scene as saved", 5, 3, 0, all, all, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (GameObject* r : rt.rootObjects())
            rt.destroy(*r);
        // Lets the destruction take effect before the same names are loaded again; a leftover V3
        // among the roots could otherwise be taken for the new one.
        rt.frame(kFrame);
        sink.clear();
        rt.prefs().setInt("GameMode", c.gameMode);
        rt.prefs().setInt("FreeCarNo", c.freeCarNo);
        if (c.levelState) {
            rt.prefs().write("LevelState", *c.levelState);
        } else {
            // Preferences outlive the scene, so the value of the previous case has to be removed
            // explicitly.
            rt.prefs().deleteKey("LevelState");
        }
        startLevel();
        const Selection s = selection();
        EXPECT_EQ(s.activeStates, c.states);
        EXPECT_EQ(s.activeVehicles, c.vehicles);
        EXPECT_EQ(s.detached, c.detached);
        if (c.logged) {
            EXPECT_TRUE(sink.contains(c.logged));
        }
        EXPECT_EQ(sink.errorCount(), c.logged ? 1 : 0);
    }
}

// A scene's last free-drive vehicle may have no mission: it stays put away during every mission
// and is the one driven when free drive picks it.
TEST_F(SelectStateAndCarTest, AVehicleBeyondTheStatesServesFreeDriveOnly) {
    // Puts V5 right after V4, giving six vehicles against five states. Index 5 is then valid for
    // FreeCarNo but has no mission state.
    const std::string level = [] {
        std::string text = kLevel;
        const std::string last = R"({ "name": "V4" })";
        text.replace(text.find(last), last.size(), last + R"(, { "name": "V5" })");
        return text;
    }();
    // Looks under the roots first and then at the roots themselves, so it finds a vehicle whether
    // or not it has left its holder. selection() would not do, as it stops at V4.
    const auto active = [&](const char* name) {
        for (GameObject* r : rt.rootObjects())
            if (Transform* t = r->transform().find(name)) return t->gameObject().activeSelf();
        for (GameObject* r : rt.rootObjects())
            if (r->name() == name) return r->activeSelf();
        throw EngineError(name);
    };

    rt.prefs().setInt("GameMode", 0);
    rt.prefs().setInt("LevelState", 2);
    startLevel(level.c_str());
    EXPECT_FALSE(active("V5")) << "a mission leaves the free-drive-only vehicle away";
    EXPECT_TRUE(active("V2"));

    for (GameObject* r : rt.rootObjects())
        rt.destroy(*r);
    rt.frame(kFrame);
    rt.prefs().setInt("GameMode", 1);
    rt.prefs().setInt("FreeCarNo", 5);
    startLevel(level.c_str());
    EXPECT_EQ(root("Vehicles").transform().find("V5"), nullptr) << "the vehicle left its holder";
    EXPECT_TRUE(active("V5"));
    for (const char* other : {"V0", "V1", "V2", "V3", "V4"})
        EXPECT_FALSE(active(other)) << other;
    EXPECT_EQ(sink.errorCount(), 0);
}

// The component is given neither holder, and one missing holder must not hide the other: both
// messages have to appear.
TEST_F(SelectStateAndCarTest, MissingHoldersAreReportedAndLeaveTheSceneAsSaved) {
    startLevel(
        R"({ "objects": [ { "name": "GameCanvas", "components": [ { "type": "SelectStateAndCar" } ] } ] })");
    EXPECT_TRUE(sink.contains("State'i seçmedin"));
    EXPECT_TRUE(sink.contains("Vehicles'i seçmedin"));
}

TEST_F(SelectStateAndCarTest, AppliesTheStoredQualityTier) {
    rt.prefs().setInt("Quality", 1);
    startLevel();
    EXPECT_EQ(rt.service<QualitySettings>().qualityLevel(), 1);
}

}  // namespace
}  // namespace offroad
