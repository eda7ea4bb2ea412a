// offroad check: loads every content file and lists every problem.

#include "app/CheckCommand.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "app/CareerPlan.h"
#include "app/CommandLine.h"
#include "app/GameContent.h"
#include "app/MissionStartCheck.h"
#include "app/RouteCheck.h"
#include "app/TerrainContent.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/LevelBounds.h"
#include "game/flow/PauseResumeMenu.h"
#include "game/services/OrvaneSettings.h"
#include "game/ui/LangCheck.h"
#include "game/ui/LangFile.h"

namespace offroad {

namespace {

namespace fs = std::filesystem;

using Problems = std::vector<ContentProblem>;

void add(Problems& to, const SceneError& e) {
    to.insert(to.end(), e.problems().begin(), e.problems().end());
}

// Every JSON file parses, whether or not a scene includes it.
void checkJsonSyntax(const fs::path& root, Problems& problems) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        try {
            SceneLoader::parseFile(file);
        } catch (const SceneError& e) {
            add(problems, e);
        }
    }
}

// Errors a scene's components log while it wakes, as warnings against its file: a scene woken
// alone may miss what the scenes before it leave behind.
class WakeErrors final : public LogSink {
  public:
    WakeErrors(std::string file, Problems& to) : file_(std::move(file)), to_(to) {}
    void write(const LogRecord& record) override {
        if (record.level == LogLevel::Error)
            to_.push_back({file_, "", "logged while loading: " + record.text, true});
    }

  private:
    std::string file_;
    Problems& to_;
};

// A scene file loaded on its own in a fresh runtime. `use` sees its objects while they stand.
void loadScene(const fs::path& root, const fs::path& file, Problems& problems,
               const std::function<void(const std::vector<GameObject*>&)>& use = {}) {
    Runtime rt;
    loadBuildList(rt, root);  // for the layer names the scene refers to
    WakeErrors wakeErrors(file.string(), problems);
    rt.log().addSink(&wakeErrors);
    try {
        // What the file made: its scene objects and the templates it copies at run time.
        std::vector<GameObject*> made = SceneLoader(rt, rt.scenes().contentRoot()).loadFile(file);
        const std::vector<GameObject*>& templates = rt.templates();
        made.insert(made.end(), templates.begin(), templates.end());
        if (use) use(made);
    } catch (const SceneError& e) {
        add(problems, e);
    }
    rt.log().removeSink(&wakeErrors);
}

struct SceneFiles {
    std::vector<fs::path> listed;
    // Files under scenes/ the build does not list: nothing can load them, but they are content
    // all the same, and most often a scene someone forgot to add.
    std::vector<fs::path> unlisted;
};

// Throws SceneError when the build list does not read.
SceneFiles sceneFiles(const fs::path& root) {
    Runtime rt;
    loadBuildList(rt, root);
    SceneFiles files;
    for (const SceneEntry& s : rt.scenes().scenes())
        files.listed.push_back(s.file);
    if (!fs::is_directory(root / "scenes")) return files;
    for (const auto& entry : fs::directory_iterator(root / "scenes")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const bool listed =
            std::any_of(files.listed.begin(), files.listed.end(), [&](const fs::path& f) {
                std::error_code ec;
                return fs::equivalent(f, entry.path(), ec);
            });
        if (!listed) files.unlisted.push_back(entry.path());
    }
    std::sort(files.unlisted.begin(), files.unlisted.end());
    return files;
}

// A level scene (one with a level controller) keeps its vehicle inside bounds, or a vehicle that
// drives off the terrain falls for ever and the mission never ends.
void checkLevelBounds(const fs::path& file, const std::vector<GameObject*>& made,
                      Problems& problems) {
    bool level = false;
    bool bounded = false;
    for (const GameObject* o : made) {
        level = level || !o->getComponentsInChildren<PauseResumeMenu>(true).empty();
        bounded = bounded || !o->getComponentsInChildren<LevelBounds>(true).empty();
    }
    if (level && !bounded)
        problems.push_back({file.string(), "",
                            "a level scene without LevelBounds: a vehicle that leaves the "
                            "terrain falls for ever"});
}

// The build list reads, and each of its scenes, and every other file under scenes/, loads.
void checkScenes(const fs::path& root, Problems& problems) {
    SceneFiles files;
    try {
        files = sceneFiles(root);
    } catch (const SceneError& e) {
        add(problems, e);
        return;
    }
    for (const fs::path& file : files.listed) {
        loadScene(root, file, problems, [&](const std::vector<GameObject*>& made) {
            checkRoutes(made, file.string(), problems);
            checkLevelBounds(file, made, problems);
        });
    }
    for (const fs::path& file : files.unlisted) {
        problems.push_back({file.string(), "", "not in the build list", true});
        loadScene(root, file, problems);
    }
}

// The localisation file holds every key the game's code and its scenes send. Scene problems are
// the scene check's to report; this one only reads the keys of the scenes that load.
void checkLocalisation(const fs::path& root, Problems& problems) {
    std::vector<std::string> keys;
    Problems ignored;
    try {
        const SceneFiles files = sceneFiles(root);
        for (const auto* list : {&files.listed, &files.unlisted}) {
            for (const fs::path& file : *list) {
                loadScene(root, file, ignored, [&](const std::vector<GameObject*>& roots) {
                    for (std::string& key : keysSentByContent(roots))
                        keys.push_back(std::move(key));
                });
            }
        }
    } catch (const SceneError&) {
        // Without a build list only the keys the code sends are checked.
    }
    Runtime rt;
    rt.scenes().setContentRoot(root);
    const std::vector<ContentProblem> found = checkLangFile(langFilePath(rt), keys);
    problems.insert(problems.end(), found.begin(), found.end());
}

// The publisher settings read, and every switched-on network has its key and unit identifiers.
// The engine's settings files read too; they name layers, so the build list must read first;
// when it does not, the scene check says so.
void checkSettings(const fs::path& root, Problems& problems) {
    OrvaneSettings::read(OrvaneSettings::fileIn(root), problems);
    Runtime rt;
    try {
        loadBuildList(rt, root);
    } catch (const SceneError&) {
        return;
    }
    try {
        loadContentSettings(rt, root);
    } catch (const SceneError& e) {
        add(problems, e);
    }
}

void dropRepeats(Problems& problems) {
    std::set<std::string> seen;
    std::erase_if(problems, [&](const ContentProblem& p) { return !seen.insert(p.text()).second; });
}

std::string checkNames() {
    std::string names;
    for (const ContentCheck& check : contentChecks())
        names += (names.empty() ? "" : ", ") + check.name;
    return names;
}

ExitCode runCheck(const fs::path& root, std::ostream& out) {
    const Problems problems = checkContent(root);
    long faults = 0;
    for (const ContentProblem& p : problems) {
        out << (p.warning ? "warning: " : "") << p.text() << '\n';
        faults += !p.warning;
    }
    const long warnings = static_cast<long>(problems.size()) - faults;
    if (faults == 0) {
        out << fmt::format("check ({}): {} is sound, {} warnings\n", checkNames(), root.string(),
                           warnings);
        return ExitCode::Ok;
    }
    out << fmt::format("check ({}): {} problems and {} warnings in {}\n", checkNames(), faults,
                       warnings, root.string());
    return ExitCode::Failed;
}

}  // namespace

const std::vector<ContentCheck>& contentChecks() {
    static const std::vector<ContentCheck> checks = {
        {"json", checkJsonSyntax},           {"scenes", checkScenes},
        {"settings", checkSettings},         {"terrains", checkTerrains},
        {"localisation", checkLocalisation}, {"career", checkCareer},
        {"missions", checkMissionStarts},
    };
    return checks;
}

std::vector<ContentProblem> checkContent(const fs::path& contentRoot) {
    Problems problems;
    for (const ContentCheck& check : contentChecks())
        check.run(contentRoot, problems);
    dropRepeats(problems);
    // Faults first, so they lead the listing; each kind keeps the order the checks found it in.
    std::stable_partition(problems.begin(), problems.end(),
                          [](const ContentProblem& p) { return !p.warning; });
    return problems;
}

void addCheckCommand(CLI::App& app, CommandIo& io) {
    auto root = std::make_shared<fs::path>(builtInContent());
    CLI::App* check = app.add_subcommand("check", "Load every content file and list every problem");
    check->add_option("--content", *root, "Content folder (default: the built-in content)")
        ->check(CLI::ExistingDirectory);
    check->callback([root, &io] { io.result = runCheck(*root, io.out); });
}

}  // namespace offroad
