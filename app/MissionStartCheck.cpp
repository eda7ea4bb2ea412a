#include "app/MissionStartCheck.h"

#include <fmt/format.h>

#include <sstream>

#include "app/CareerPlan.h"
#include "app/HeadlessGame.h"
#include "app/RunGame.h"
#include "engine/core/Log.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace offroad {

namespace {

// Long enough for the start-up routines of a mission (fades, the first info text, a vehicle
// settling on its wheels), short enough to check every mission in seconds.
constexpr int kFrames = 120;
constexpr float kFrameTime = 1.0f / 60.0f;

class ErrorLines final : public LogSink {
  public:
    void write(const LogRecord& record) override {
        if (record.level == LogLevel::Error) lines.push_back(record.text);
    }
    std::vector<std::string> lines;
};

// Empty when the mission started cleanly; otherwise what went wrong.
std::vector<std::string> startMission(const std::filesystem::path& root, const CareerMission& m) {
    std::ostringstream ignored;
    HeadlessGame game(ignored);
    RunOptions o;
    o.content = root;
    o.prefs.fresh = true;
    o.scene = m.scene;
    game.usePreferences(o.prefs.open(game.runtime().log()));
    Runtime& rt = game.runtime();
    ErrorLines errors;
    rt.log().addSink(&errors);
    PreferencesStore& prefs = rt.prefs();
    prefs.setInt("result_gdpr", 1);
    prefs.setInt("LastFinished", m.requirement);
    prefs.setInt("LoadLevel", m.buildIndex);
    prefs.setInt("LevelState", m.state);
    prefs.setInt("GameMode", 0);
    std::ostringstream problems;
    if (startGame(rt, o, problems) != ExitCode::Ok) errors.lines.push_back(problems.str());
    for (int i = 0; i < kFrames && errors.lines.empty(); ++i)
        rt.frame(kFrameTime);
    rt.log().removeSink(&errors);
    return errors.lines;
}

}  // namespace

void checkMissionStarts(const std::filesystem::path& contentRoot,
                        std::vector<ContentProblem>& problems) {
    CareerPlan plan;
    try {
        plan = readCareerPlan(contentRoot);
    } catch (const SceneError&) {
        return;  // the career check names what is wrong with the level list
    }
    for (const CareerMission& m : plan.missions) {
        if (!std::filesystem::is_regular_file(plan.movesFile(m))) continue;  // not built yet
        for (const std::string& line : startMission(contentRoot, m)) {
            problems.push_back({m.sceneFile.string(), fmt::format("States/State{}", m.state),
                                "starting the mission logged: " + line});
        }
    }
}

}  // namespace offroad
