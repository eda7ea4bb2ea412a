#include "app/CareerRun.h"

#include <fmt/format.h>

#include <chrono>
#include <deque>
#include <sstream>
#include <streambuf>

#include "app/HeadlessGame.h"
#include "app/PlaytestRunner.h"
#include "app/RunGame.h"
#include "engine/core/Log.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

namespace offroad {

namespace {

// The way from a fresh start of the app to a level: generous, since the start-up ads and a
// scene's loading come first.
constexpr double kEnterLimitSeconds = 180.0;
// A mission's own limit: time to get going and finish, and its route driven at a crawl.
constexpr double kMissionBaseSeconds = 180.0;
constexpr double kCrawlMetresPerSecond = 1.0;
constexpr std::size_t kLogTail = 12;

// Keeps the last lines of the printed event log: what a lost mission is explained with.
class LogTail final : public std::streambuf {
  public:
    std::vector<std::string> lines() const { return {lines_.begin(), lines_.end()}; }

  protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        if (c != '\n') {
            line_ += static_cast<char>(c);
            return c;
        }
        lines_.push_back(std::move(line_));
        line_.clear();
        if (lines_.size() > kLogTail) lines_.pop_front();
        return c;
    }

  private:
    std::string line_;
    std::deque<std::string> lines_;
};

// From the app's start to the mission's level: the consent page on a fresh installation, the
// menu, the level list turned to the button's page, the button.
std::string enterFromMenu(const CareerMission& m, bool freshInstall) {
    std::string s;
    if (freshInstall) {
        s += "wait until scene GDPR timeout 30\n"
             "click ConsentCanvas/MainPanel/Agree\n"
             "click ConsentCanvas/YesPanel/Continue\n";
    }
    s += "wait until scene Menu timeout 60\n"
         "wait 1 frame\n"
         "click MenuCanvas/PauseMenuIcons/Play\n";
    for (int page = 0; page < m.page; ++page)
        s += "click MenuCanvas/List/LevelListPanel/Next\n";
    s += fmt::format("click {}\n", m.button);
    return s;
}

// "Next" on the last finish panel has loaded the level again, with the next state.
std::string enterFromNext() {
    return "wait until scene Loading timeout 60\n";
}

std::string playMission(const CareerMission& m, const std::filesystem::path& moves,
                        bool endsCareer) {
    std::string s = fmt::format(
        "play {}\n"
        "wait 2 frames\n"
        "expect pref LastFinished == {}\n"
        "click GameCanvas/PauseMenu/Elementals/FinishPanel/Next\n",
        quoted(moves.string()), m.code());
    // After the last mission the menu has nothing left to resume.
    if (endsCareer)
        s += "wait until scene Menu timeout 60\nwait 1 frame\nexpect exists Resumer false\n";
    return s;
}

double routeLength(Runtime& rt, const CareerMission& m) {
    // The route is laid for the driver, not shown: it may be switched off, so it is found as a
    // path under "States" whatever its state.
    const GameObject* states = rt.find("States");
    const Transform* route =
        states ? states->transform().find(fmt::format("State{}/AutoRoute", m.state)) : nullptr;
    if (!route || route->childCount() == 0) return 0.0;
    return routeLength(route->child(0).position(), *route);
}

class LegPlayer {
  public:
    LegPlayer(const CareerPlan& plan, const CareerSettings& settings)
        : plan_(plan), settings_(settings), log_(&tail_), game_(log_) {
        options_.content = settings.content;
        options_.prefs.fresh = true;
        options_.conditions.seed = settings.seed;
        options_.conditions.frameTime = settings.frameTime;
        game_.usePreferences(options_.prefs.open(game_.runtime().log()));
    }

    // The store holds what the career before `m` leaves: the consent answered and `m` unlocked.
    std::string start(const CareerMission& m, bool freshInstall) {
        if (!freshInstall) {
            PreferencesStore& prefs = game_.runtime().prefs();
            prefs.setInt("result_gdpr", 1);
            prefs.setInt("result_gdpr_sdk", 1);
            prefs.setInt("LastFinished", m.requirement);
        }
        std::ostringstream problems;
        if (startGame(game_.runtime(), options_, problems) == ExitCode::Ok) return {};
        return problems.str();
    }

    MissionResult play(const CareerMission& m, const std::string& enter, bool endsCareer) {
        const auto wallStart = std::chrono::steady_clock::now();
        const double gameStart = game_.gameTimePlayed();
        const long errorsBefore = game_.errorsLogged();
        MissionResult result;
        std::optional<std::string> failure = run(
            enter + fmt::format("wait until scene {} timeout 60\n", m.scene), kEnterLimitSeconds);
        if (!failure) {
            const double limit =
                kMissionBaseSeconds + routeLength(game_.runtime(), m) / kCrawlMetresPerSecond;
            failure = run(playMission(m, plan_.movesFile(m), endsCareer), limit);
        }
        const long errors = game_.errorsLogged() - errorsBefore;
        if (failure) {
            result.problem = *failure;
        } else if (errors > 0) {
            result.problem =
                fmt::format("won, but {} engine errors were logged on the way", errors);
        }
        result.won = result.problem.empty();
        if (!result.won) result.lastLog = tail_.lines();
        result.gameSeconds = game_.gameTimePlayed() - gameStart;
        result.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        return result;
    }

  private:
    // Why the script failed, if it did.
    std::optional<std::string> run(const std::string& text, double limitSeconds) {
        Runtime& rt = game_.runtime();
        PlaytestRunner::Settings runner;
        runner.frameTime = settings_.frameTime;
        runner.maxSeconds = rt.clock().preciseUnscaledTime() + limitSeconds;
        const std::filesystem::path name = plan_.contentRoot / "career" / "career.play";
        try {
            const auto failure = PlaytestRunner(rt, runner).run(parsePlaytest(text, name.string()));
            if (failure) return failure->text();
            return std::nullopt;
        } catch (const ScriptError& e) {
            return e.what();
        }
    }

    const CareerPlan& plan_;
    const CareerSettings& settings_;
    LogTail tail_;
    std::ostream log_;
    RunOptions options_;
    HeadlessGame game_;
};

}  // namespace

std::vector<CareerLeg> careerLegs(const CareerPlan& plan, std::size_t from) {
    std::vector<CareerLeg> legs;
    for (std::size_t i = from; i < plan.missions.size(); ++i) {
        if (legs.empty() || plan.missions[i].buildIndex != plan.missions[i - 1].buildIndex)
            legs.push_back({i, i});
        legs.back().end = i + 1;
    }
    return legs;
}

std::vector<MissionResult> playLeg(const CareerPlan& plan, const CareerLeg& leg,
                                   const CareerSettings& settings,
                                   const std::function<void(std::size_t mission)>& starting) {
    std::vector<MissionResult> results;
    LegPlayer player(plan, settings);
    const bool freshInstall = leg.first == 0;
    if (std::string problem = player.start(plan.missions[leg.first], freshInstall);
        !problem.empty()) {
        results.push_back({false, 0, 0, "the game did not start: " + problem, {}});
        return results;
    }
    for (std::size_t i = leg.first; i < leg.end; ++i) {
        if (starting) starting(i);
        const CareerMission& m = plan.missions[i];
        const std::string enter = i == leg.first ? enterFromMenu(m, freshInstall) : enterFromNext();
        results.push_back(player.play(m, enter, i + 1 == plan.missions.size()));
        if (!results.back().won) break;
    }
    return results;
}

}  // namespace offroad
