/*
 * Turns the level buttons of the menu scene into the ordered list of career missions, and checks
 * that the content behind each mission is complete. MenuList loads the menu, finds its
 * MainMenuEngine and makes one mission of each button, following the messages the button sends.
 * readCareerPlan returns that list or throws, while checkCareer goes on to the level scenes and
 * adds what it finds to the caller's problem list. Objects found in a scene are plain pointers
 * into the Runtime of the LoadedScene that loaded them, so that LoadedScene has to outlive their
 * use.
 */
#include "app/CareerPlan.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>

#include "app/GameContent.h"
#include "app/PlaytestScript.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "game/flow/MainMenuEngine.h"
#include "game/flow/SelectStateAndCar.h"

namespace offroad {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMenuScene = "Menu";

// A scene file's objects, standing for as long as this lives. No scene starts: only what the
// file makes is looked at.
class LoadedScene {
  public:
    explicit LoadedScene(const fs::path& root) { loadBuildList(rt_, root); }
    void load(const fs::path& file) {
        objects_ = SceneLoader(rt_, rt_.scenes().contentRoot()).loadFile(file);
    }
    const SceneManager& scenes() { return rt_.scenes(); }

    // Gives the first match in the order of the file's objects, or null if there is none. Objects
    // marked as templates are passed over, so a component found only below one of them does not
    // count.
    template <class T>
    T* find() const {
        for (GameObject* o : objects_) {
            if (o->isTemplate()) continue;
            if (auto found = o->getComponentsInChildren<T>(true); !found.empty()) return found[0];
        }
        return nullptr;
    }

  private:
    Runtime rt_;
    std::vector<GameObject*> objects_;
};

// Takes the first action that has both this message and a whole number. One with the right message
// but another kind of argument is passed over and the search goes on.
std::optional<int> intArgument(const Button& button, std::string_view message) {
    for (const BoundAction& a : button.onClick.actions) {
        if (a.message != message) continue;
        if (const int* value = std::get_if<int>(&a.argument)) return *value;
    }
    return std::nullopt;
}

// A button that sends SetLevel 3 and SetState 4 becomes the mission of build index 3, state 4,
// with code 34. The first button that cannot be read this way throws, so a plan is never returned
// with a mission half filled in.
CareerMission missionOf(const SceneManager& scenes, const GameObject& button, int requirement,
                        const std::string& file) {
    const std::string path = button.path();
    const Button* b = button.getComponent<Button>();
    const auto state = b ? intArgument(*b, "SetState") : std::nullopt;
    const auto level = b ? intArgument(*b, "SetLevel") : std::nullopt;
    if (!state || !level) {
        throw SceneError({{file, path,
                           "a level button needs a Button that sends SetState and SetLevel "
                           "with whole numbers"}});
    }
    const SceneEntry* scene = scenes.byIndex(*level);
    if (!scene) {
        throw SceneError(
            {{file, path, fmt::format("opens build index {}, which the build lacks", *level)}});
    }
    // The button's parent is its page in the level list, and the page's sibling index is how often
    // `enterFromMenu` has to click Next to reach it. A button without a parent counts as page 0.
    const Transform* page = button.transform().parent();
    return {*level,     scene->name, scene->file, *state, path, page ? page->siblingIndex() : 0,
            requirement};
}

// The menu scene and the level list its MainMenuEngine holds.
class MenuList {
  public:
    // Empty for content without a level list: a build with no "Menu" scene, or a menu without
    // a MainMenuEngine, has no career to read.
    static std::unique_ptr<MenuList> open(const fs::path& root) {
        auto menu = std::unique_ptr<MenuList>(new MenuList(root));
        const SceneEntry* entry = menu->scene_.scenes().byName(kMenuScene);
        if (!entry) return nullptr;
        menu->file_ = entry->file.string();
        menu->scene_.load(entry->file);
        menu->engine_ = menu->scene_.find<MainMenuEngine>();
        // The move has to be written out, because a local inside a conditional expression is not
        // moved implicitly and a unique_ptr cannot be copied.
        return menu->engine_ ? std::move(menu) : nullptr;
    }

    CareerPlan plan() {
        // The absolute root keeps the paths from `movesFile` valid whatever the working directory
        // is later.
        CareerPlan plan{fs::absolute(root_), {}};
        for (std::size_t i = 0; i < engine_->LevelList.size(); ++i) {
            const GameObject* button = engine_->LevelList[i].get();
            if (!button) continue;  // the loader has reported the broken reference
            // -1 marks a button for which LevelReqs has no entry. It equals neither 0 nor a code
            // made of numbers from zero up, so `checkRequirements` reports it.
            const int requirement = i < engine_->LevelReqs.size() ? engine_->LevelReqs[i] : -1;
            plan.missions.push_back(missionOf(scene_.scenes(), *button, requirement, file_));
        }
        return plan;
    }

    // `open` hands out a MenuList only when the engine was found, so the pointer is set for every
    // caller.
    const MainMenuEngine& engine() const { return *engine_; }
    const std::string& file() const { return file_; }
    const SceneManager& scenes() { return scene_.scenes(); }

  private:
    explicit MenuList(const fs::path& root) : root_(root), scene_(root) {}

    fs::path root_;
    LoadedScene scene_;
    std::string file_;
    const MainMenuEngine* engine_ = nullptr;
};

}  // namespace

// The way to the first waypoint counts too: from (0, 0, 0) through (3, 0, 4) and (3, 0, 10) it is
// 5 + 6 = 11. A route without waypoints has length 0.
double routeLength(const Vec3& start, const Transform& route) {
    double length = 0.0;
    Vec3 from = start;
    for (const Transform* w : route.children()) {
        length += glm::distance(from, w->position());
        from = w->position();
    }
    return length;
}

// State 4 of the scene Level3 has its moves in career/Level3_s4.play; the name holds the state,
// not the progress code.
fs::path CareerPlan::movesFile(const CareerMission& mission) const {
    return contentRoot / "career" / fmt::format("{}_s{}.play", mission.scene, mission.state);
}

// The plan holds copies of names, paths and numbers, so it stays valid when the menu scene is
// destroyed on return. A missing level list throws here, while `checkCareer` takes it for content
// without a career.
CareerPlan readCareerPlan(const fs::path& contentRoot) {
    const std::unique_ptr<MenuList> menu = MenuList::open(contentRoot);
    if (!menu) {
        throw SceneError({{(contentRoot / "build.json").string(), "",
                           "no \"Menu\" scene with a MainMenuEngine holds a level list"}});
    }
    return menu->plan();
}

namespace {

using Problems = std::vector<ContentProblem>;

// Each button opens once the mission before it is won; the first needs nothing.
void checkRequirements(const CareerPlan& plan, const MainMenuEngine& engine,
                       const std::string& file, Problems& problems) {
    if (engine.LevelReqs.size() != engine.LevelList.size()) {
        problems.push_back({file, "LevelReqs",
                            fmt::format("{} requirements for {} level buttons; the career ends "
                                        "after the last button's mission only when they match",
                                        engine.LevelReqs.size(), engine.LevelList.size())});
    }
    // Codes 30, 31, 32 call for the requirements 0, 30, 31. The expected value comes from the code
    // of the mission before, not from its requirement, so one wrong entry is reported once and
    // does not spread to the next.
    for (std::size_t i = 0; i < plan.missions.size(); ++i) {
        const CareerMission& m = plan.missions[i];
        const int expected = i == 0 ? 0 : plan.missions[i - 1].code();
        if (m.requirement == expected) continue;
        problems.push_back({file, fmt::format("LevelReqs[{}]", i),
                            fmt::format("{} needs {} (the code of the mission before it), not {}",
                                        m.button, expected, m.requirement)});
    }
}

// A mission's route, from where its vehicle stands to its finish, is a drive of this length:
// shorter is over before it has begun, longer wears a player out on one mission.
constexpr double kShortestRoute = 150.0;
constexpr double kLongestRoute = 600.0;

// A state holds its mission once it holds more than the route laid along the ground for it.
bool holdsMission(const GameObject& state) {
    // Only direct children count: a state with no children, or with nothing but AutoRoute, holds
    // no mission yet.
    for (const Transform* child : state.transform().children()) {
        if (child->gameObject().name() != "AutoRoute") return true;
    }
    return false;
}

// A level scene as the career needs it: every state the menu opens holds its mission, its
// vehicle and the moves that win it.
class LevelCheck {
  public:
    LevelCheck(const CareerPlan& plan, const fs::path& file, Problems& problems)
        : plan_(plan), file_(file.string()), problems_(problems), scene_(plan.contentRoot) {
        scene_.load(file);
        select_ = scene_.find<SelectStateAndCar>();
        // Reported once for the scene. The other checks return quietly while `select_` is null, so
        // the same fault is not repeated for each mission.
        if (!select_) fault("", "a level scene the menu opens needs a SelectStateAndCar");
    }

    void mission(const CareerMission& m) {
        if (!select_) return;
        const Transform* states = select_->States.get();
        if (!states || m.state >= static_cast<int>(states->childCount())) {
            fault("States",
                  fmt::format("{} opens state {}, which the scene lacks", m.button, m.state));
            return;
        }
        const GameObject& state = states->child(m.state).gameObject();
        if (!holdsMission(state)) {
            // An unbuilt state gets this one entry, and its vehicle, route and moves are not
            // looked at.
            problems_.push_back(
                {file_, state.path(), "no mission is built in this state yet", true});
            return;
        }
        vehicle(m.state, fmt::format("state {}", m.state));
        route(m, state);
        moves(m);
    }

    void vehicle(int index, const std::string& forWhat) {
        if (!select_) return;
        const Transform* vehicles = select_->vehicles.get();
        if (!vehicles || index >= static_cast<int>(vehicles->childCount()))
            fault("vehicles",
                  fmt::format("{} drives vehicle {}, which the holder lacks", forWhat, index));
    }

    // MaxState has to be the highest state the menu opens in this scene: with missions for states
    // 0 to 4 it must be 4.
    void lastState(int state) {
        if (select_ && select_->MaxState != state)
            fault("SelectStateAndCar.MaxState",
                  fmt::format("is {}, but the menu's last mission here is state {}",
                              select_->MaxState, state));
    }

  private:
    void fault(const std::string& where, std::string reason) {
        problems_.push_back({file_, where, std::move(reason)});
    }

    // The route check of `offroad check` reports a state without its route or waypoints.
    void route(const CareerMission& m, const GameObject& state) {
        // `vehicle` has already reported a missing holder or vehicle, so this only avoids
        // measuring from something that is not there.
        const Transform* vehicles = select_->vehicles.get();
        const Transform* route = state.transform().find("AutoRoute");
        if (!vehicles || m.state >= vehicles->childCount() || !route || route->childCount() == 0)
            return;
        // Measured from the vehicle, not from the first waypoint: 40 m to the first waypoint and
        // 120 m along the rest make 160 m, which passes. Exactly 150 m and 600 m pass as well.
        const double length = routeLength(vehicles->child(m.state).position(), *route);
        if (length >= kShortestRoute && length <= kLongestRoute) return;
        fault(route->gameObject().path(),
              fmt::format("{} state {}: the route from the vehicle's start to its last waypoint "
                          "is {:.0f} m, outside {:.0f}-{:.0f} m",
                          m.scene, m.state, length, kShortestRoute, kLongestRoute));
    }

    void moves(const CareerMission& m) {
        const fs::path file = plan_.movesFile(m);
        if (!fs::is_regular_file(file)) {
            problems_.push_back(
                {file.string(), "",
                 fmt::format("missing: the moves that win {} state {}", m.scene, m.state)});
            return;
        }
        // The script is only read and its content dropped, so this proves that it parses, not that
        // it wins. Each problem in it gets an entry of its own.
        try {
            loadPlaytest(file);
        } catch (const ScriptError& e) {
            for (const std::string& p : e.problems())
                problems_.push_back({file.string(), "", p});
        }
    }

    const CareerPlan& plan_;
    std::string file_;
    Problems& problems_;
    LoadedScene scene_;
    const SelectStateAndCar* select_ = nullptr;
};

}  // namespace

void checkCareer(const fs::path& contentRoot, Problems& problems) {
    try {
        const std::unique_ptr<MenuList> list = MenuList::open(contentRoot);
        if (!list) return;
        MenuList& menu = *list;
        const CareerPlan plan = menu.plan();
        const MainMenuEngine& engine = menu.engine();
        const std::string& file = menu.file();
        checkRequirements(plan, engine, file, problems);

        // Each level scene is loaded once, on first use, and shared by its missions, the MaxState
        // check and the free-drive slots.
        std::map<int, std::unique_ptr<LevelCheck>> levels;
        // The build index must be one the build has, as its entry is used without a check.
        // `missionOf` ensures that for missions, and the free-drive loop tests it before calling.
        // The returned reference stays valid as more levels are added.
        auto level = [&](int buildIndex) -> LevelCheck& {
            auto& check = levels[buildIndex];
            if (!check)
                check = std::make_unique<LevelCheck>(plan, menu.scenes().byIndex(buildIndex)->file,
                                                     problems);
            return *check;
        };
        std::map<int, int> lastState;
        for (const CareerMission& m : plan.missions) {
            level(m.buildIndex).mission(m);
            lastState[m.buildIndex] = std::max(lastState[m.buildIndex], m.state);
        }
        for (const auto& [buildIndex, state] : lastState)
            level(buildIndex).lastState(state);
        // A slot whose level is not in the build is skipped. For the others FreeCarList holds the
        // index of a vehicle in that level's holder, and a level no mission opens is loaded here
        // just for this test.
        for (int slot = 0; slot < MainMenuEngine::kFreeSlots; ++slot) {
            const int buildIndex = MainMenuEngine::freeLevelOf(slot);
            if (!menu.scenes().byIndex(buildIndex)) continue;
            if (slot >= static_cast<int>(engine.FreeCarList.size())) {
                problems.push_back(
                    {file, "FreeCarList", fmt::format("free-drive slot {} has no vehicle", slot)});
                continue;
            }
            level(buildIndex)
                .vehicle(engine.FreeCarList[slot], fmt::format("free-drive slot {}", slot));
        }
    } catch (const SceneError& e) {
        // Problems found before the exception stay in the list and its own are added after them,
        // but the rest of the career goes unchecked.
        problems.insert(problems.end(), e.problems().begin(), e.problems().end());
    }
}

}  // namespace offroad
