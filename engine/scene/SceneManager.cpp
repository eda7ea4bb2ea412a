/*
 * Keeps the list of scenes that can be loaded and swaps the running scene for another. loadScene
 * and loadSceneAsync only record a request in `pending_` or `async_`, and processPendingLoad acts
 * on it at the end of a frame, while loadNow switches at once. Both ways meet in switchTo, which
 * builds the new scene beside the standing one and then destroys the old scene, or what a failed
 * load left. A scene must be added through loadBuildList or addScene before a request can find it.
 */
#include "engine/scene/SceneManager.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"

namespace offroad {

using nlohmann::json;

SceneManager::SceneManager(Runtime& runtime) : runtime_(runtime) {}

SceneManager::~SceneManager() = default;

void SceneManager::loadBuildList(const std::filesystem::path& file) {
    const json doc = SceneLoader::parseFile(file);
    contentRoot_ = file.parent_path();
    std::vector<ContentProblem> problems;
    auto problem = [&](std::string where, std::string reason) {
        problems.push_back({file.string(), std::move(where), std::move(reason)});
    };
    // Without the array there is nothing further to check, so this problem is thrown alone; those
    // found below are gathered and thrown together. `contains` comes first because indexing a
    // const json by a missing key is undefined.
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        throw SceneError({{file.string(), "scenes", "a build list holds an array \"scenes\""}});
    }
    // Entries wait in a local list and reach `scenes_` only after every check has passed, so a
    // list with a problem adds no scene.
    std::vector<SceneEntry> entries;
    for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
        const json& s = doc["scenes"][i];
        const std::string where = "scenes[" + std::to_string(i) + "]";
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
            !s.contains("file") || !s["file"].is_string()) {
            problem(where, "a scene needs a \"name\" and a \"file\"");
            continue;
        }
        SceneEntry e;
        e.name = s["name"].get<std::string>();
        e.file = contentRoot_ / s["file"].get<std::string>();
        if (s.contains("buildIndex")) {
            if (!s["buildIndex"].is_number_integer() || s["buildIndex"].get<int>() < 0) {
                problem(where + ".buildIndex", "expected a whole number from 0 up");
                continue;
            }
            e.buildIndex = s["buildIndex"].get<int>();
        }
        // Compares with the entries before this one, so a clash is reported at the later scene.
        // Scenes without an index all hold -1, and the `>= 0` test keeps them from counting as
        // duplicates.
        for (const auto& other : entries) {
            if (e.buildIndex >= 0 && other.buildIndex == e.buildIndex) {
                problem(where + ".buildIndex", "duplicate build index " +
                                                   std::to_string(e.buildIndex) + " (also " +
                                                   other.name + ")");
            }
            if (other.name == e.name)
                problem(where + ".name", "duplicate scene name \"" + e.name + "\"");
        }
        entries.push_back(std::move(e));
    }
    if (doc.contains("layers")) {
        const json& layers = doc["layers"];
        if (!layers.is_object()) {
            problem("layers", "expected an object of layer index to name");
        } else {
            for (const auto& [key, value] : layers.items()) {
                // stoi throws for a key that does not start with a number or does not fit an int.
                // The index then stays -1 and the range check below reports it.
                int index = -1;
                try {
                    index = std::stoi(key);
                } catch (const std::exception&) {
                }
                if (index < 0 || index >= Layers::kCount || !value.is_string()) {
                    problem("layers." + key, "expected a layer index 0 to 31 with a name");
                    continue;
                }
                runtime_.layers().setName(index, value.get<std::string>());
            }
        }
    }
    if (!problems.empty()) throw SceneError(std::move(problems));
    for (auto& e : entries)
        addScene(std::move(e));
}

void SceneManager::addScene(SceneEntry entry) {
    // A scene of the same name is replaced, and the new one goes to the end. The entries can move
    // here, so a pointer from byName or byIndex must not be kept across this call.
    std::erase_if(scenes_, [&](const SceneEntry& s) { return s.name == entry.name; });
    scenes_.push_back(std::move(entry));
}

const SceneEntry* SceneManager::byName(std::string_view name) const {
    for (const auto& s : scenes_) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

const SceneEntry* SceneManager::byIndex(int buildIndex) const {
    for (const auto& s : scenes_) {
        // Scenes without an index hold -1, so a negative request must find nothing rather than the
        // first of them.
        if (buildIndex >= 0 && s.buildIndex == buildIndex) return &s;
    }
    return nullptr;
}

void SceneManager::loadScene(std::string_view name) {
    if (!byName(name)) {
        runtime_.log().write(LogLevel::Error, "scene",
                             "no scene named \"" + std::string(name) + "\" in the build");
        return;
    }
    // A direct load cancels a background one, whose AsyncLoad then stops advancing and never
    // reports done.
    async_.reset();
    // Copied, because the caller's view may be gone by the end of the frame.
    pending_ = std::string(name);
}

void SceneManager::loadScene(int buildIndex) {
    const SceneEntry* e = byIndex(buildIndex);
    if (!e) {
        runtime_.log().write(LogLevel::Error, "scene",
                             "no scene with build index " + std::to_string(buildIndex));
        return;
    }
    loadScene(e->name);
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncLoad>();
    const SceneEntry* e = byIndex(buildIndex);
    if (!e) {
        // The operation never completes, but a caller polling it must not crash.
        runtime_.log().write(LogLevel::Error, "scene",
                             "no scene with build index " + std::to_string(buildIndex));
        return op;
    }
    op->sceneName = e->name;
    // Takes the place of a background load still running. The operation holds the scene's name,
    // not the entry, so the list may change before the switch.
    async_ = op;
    return op;
}

bool SceneManager::loadNow(std::string_view name) {
    const SceneEntry* e = byName(name);
    if (!e) {
        runtime_.log().write(LogLevel::Error, "scene",
                             "no scene named \"" + std::string(name) + "\" in the build");
        return false;
    }
    return switchTo(*e);
}

void SceneManager::processPendingLoad() {
    if (pending_) {
        // Emptied before the switch, so a loadScene called while the new scene starts up is kept
        // for the next frame instead of being wiped.
        const std::string name = *std::exchange(pending_, std::nullopt);
        if (const SceneEntry* e = byName(name)) switchTo(*e);
        // A background load does not count a frame in which a direct load ran.
        return;
    }
    if (!async_) return;
    AsyncLoad& op = *async_;
    ++op.framesRun_;
    // With four frames the progress reads 0.25, 0.5, 0.75 and 1. Nothing is loaded while it
    // counts; the whole load happens in the switch on the fourth.
    op.progress_ = std::min(1.0f, static_cast<float>(op.framesRun_) / kAsyncLoadFrames);
    if (op.framesRun_ < kAsyncLoadFrames) return;
    // Frees the slot before the switch, so a background load requested during it is not lost. The
    // local pointer keeps the operation alive until `done_` is set.
    auto finished = std::exchange(async_, nullptr);
    if (const SceneEntry* e = byName(finished->sceneName)) switchTo(*e);
    finished->done_ = true;
}

bool SceneManager::switchTo(const SceneEntry& entry) {
    const SceneEntry target = entry;  // the entry may move while the old scene goes
    // The scene that stands goes only once the new one has loaded: a scene that does not load
    // leaves the game where it was, with the problems in the log.
    const std::vector<Ref<GameObject>> previous = runtime_.sceneObjects();
    bool loaded = false;
    {
        BatchScope batch(runtime_);  // the new scene wakes once the old one is gone
        loaded = load(target);
        if (loaded) {
            runtime_.destroyNow(previous);
            // Set before the batch closes, so objects waking at its end already read the new
            // scene's name and index.
            activeName_ = target.name;
            activeBuildIndex_ = target.buildIndex;
        } else {
            discardAllBut(previous);
        }
    }
    if (!loaded) {
        runtime_.log().write(LogLevel::Error, "scene",
                             "scene \"" + target.name + "\" failed to load");
        return false;
    }
    ++loadsCompleted_;
    runtime_.log().event(
        "scene",
        "loaded " + target.name +
            (target.buildIndex >= 0 ? " (build index " + std::to_string(target.buildIndex) + ")"
                                    : std::string()));
    return true;
}

bool SceneManager::load(const SceneEntry& target) {
    bool problems = false;
    // SceneError is caught inside the guarded call so that each problem gets its own log line. The
    // body then ends normally, so `problems` has to carry the failure out; other exceptions are
    // left to `guarded`.
    const bool ran = runtime_.guarded("loading scene \"" + target.name + "\"", [&] {
        try {
            // An entry with both a builder and a file uses the builder.
            if (target.builder) {
                target.builder(runtime_);
            } else {
                SceneLoader(runtime_, contentRoot_).loadFile(target.file);
            }
        } catch (const SceneError& e) {
            for (const auto& p : e.problems())
                runtime_.log().write(LogLevel::Error, "scene", p.text());
            problems = true;
        }
    });
    return ran && !problems;
}

// `keep` was listed before the load began, so an object missing from it was made by the failed
// attempt.
void SceneManager::discardAllBut(const std::vector<Ref<GameObject>>& keep) {
    for (const Ref<GameObject>& made : runtime_.sceneObjects()) {
        if (std::find(keep.begin(), keep.end(), made) == keep.end()) runtime_.destroy(*made);
    }
}

}  // namespace offroad
