#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"

namespace offroad {

class GameObject;
class Runtime;

// One scene of the build: a scene file, or a builder function for scenes made in code (tests).
struct SceneEntry {
    int buildIndex = -1;  // -1: loadable by name only
    std::string name;
    std::filesystem::path file;
    std::function<void(Runtime&)> builder;
};

// A background load: progress runs from 0 to 1 over several frames; the scene switches when
// it reaches 1.
class AsyncLoad {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

  private:
    friend class SceneManager;
    float progress_ = 0.0f;
    bool done_ = false;
    int framesRun_ = 0;
    std::string sceneName;
};

class SceneManager {
  public:
    // A background load takes this many frames, so a loading screen shows its bar move.
    static constexpr int kAsyncLoadFrames = 4;

    explicit SceneManager(Runtime& runtime);
    ~SceneManager();

    // Reads a build list: { "scenes": [ { "name": "Menu", "file": "scenes/Menu.json",
    // "buildIndex": 7 } ], "layers": { "8": "Vehicle" } }. Throws SceneError naming every problem.
    void loadBuildList(const std::filesystem::path& file);
    void addScene(SceneEntry entry);
    const std::vector<SceneEntry>& scenes() const { return scenes_; }
    const SceneEntry* byName(std::string_view name) const;
    const SceneEntry* byIndex(int buildIndex) const;
    const std::filesystem::path& contentRoot() const { return contentRoot_; }
    void setContentRoot(std::filesystem::path root) { contentRoot_ = std::move(root); }

    // Load at the end of this frame. An unknown scene is logged and ignored.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
    // Loads at once, outside the frame loop (start of a run, tests). Returns false on failure.
    bool loadNow(std::string_view name);

    int activeBuildIndex() const { return activeBuildIndex_; }
    const std::string& activeSceneName() const { return activeName_; }
    long loadsCompleted() const { return loadsCompleted_; }

    // Called by the runtime at the end of each frame.
    void processPendingLoad();

  private:
    bool switchTo(const SceneEntry& entry);
    // Builds the entry's objects; false (with the problems logged) when it did not load.
    bool load(const SceneEntry& target);
    // What a failed load left standing goes; `keep` is the scene that was there before.
    void discardAllBut(const std::vector<Ref<GameObject>>& keep);

    Runtime& runtime_;
    std::filesystem::path contentRoot_;
    std::vector<SceneEntry> scenes_;
    std::optional<std::string> pending_;
    std::shared_ptr<AsyncLoad> async_;
    int activeBuildIndex_ = -1;
    std::string activeName_;
    long loadsCompleted_ = 0;
};

}  // namespace offroad
