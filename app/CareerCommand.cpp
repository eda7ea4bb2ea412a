// offroad career: plays the whole career headless, mission after mission, the way a player goes
// through it, and says which missions were won.

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "app/CareerRun.h"
#include "app/CommandLine.h"
#include "app/GameContent.h"
#include "app/OptionRange.h"

extern char** environ;

namespace offroad {

namespace {

struct CareerOptions {
    CareerSettings settings{builtInContent()};
    std::optional<int> from;
    // Only the missions of this scene (from --from on, if given).
    std::optional<std::string> scene;
    int jobs = 1;
    // Set for the processes `--jobs` starts: play the leg that begins at this mission and write
    // its results as JSON lines.
    std::optional<std::size_t> leg;
};

using LegResults = std::vector<MissionResult>;

std::string missionName(const CareerMission& m) {
    return fmt::format("{} state {} (code {})", m.scene, m.state, m.code());
}

void printMission(std::ostream& out, const CareerMission& m, const MissionResult* r) {
    if (!r) {
        out << missionName(m) << ": not played, a mission before it in the scene was lost\n";
        return;
    }
    out << fmt::format("{}: {}, {:.1f} s of game time, {:.2f} s wall\n", missionName(m),
                       r->won ? "won" : "LOST", r->gameSeconds, r->wallSeconds);
    if (r->won) return;
    out << "    " << r->problem << '\n';
    for (const std::string& line : r->lastLog)
        out << "    | " << line << '\n';
}

// The keys must match those `fromJson` reads. dump() escapes line breaks inside strings, so even a
// problem of several lines stays on the one line that `LegProcess::run` parses as a result.
nlohmann::json toJson(const MissionResult& r) {
    return {{"won", r.won},
            {"game", r.gameSeconds},
            {"wall", r.wallSeconds},
            {"problem", r.problem},
            {"log", r.lastLog}};
}

// Values are placed by position, in the order of MissionResult's fields. A missing key or a value
// of the wrong type throws an nlohmann exception, which makes `LegProcess::run` fail the leg.
MissionResult fromJson(const nlohmann::json& j) {
    return {j.at("won").get<bool>(), j.at("game").get<double>(), j.at("wall").get<double>(),
            j.at("problem").get<std::string>(), j.at("log").get<std::vector<std::string>>()};
}

// Plays one leg in a process of its own, so legs run side by side with nothing shared; its
// progress lines go straight to this process's standard error.
class LegProcess {
  public:
    LegProcess(const CareerOptions& o, const CareerLeg& leg) {
        // A setting that shapes the play has to be passed on here, or the child would fall back to
        // its default. fmt's plain {} writes the shortest decimal that reads back as the same
        // number. Only the leg's first index is sent: the child finds the end by cutting the same
        // plan with `careerLegs`.
        args_ = {"offroad",      "career",
                 "--content",    o.settings.content.string(),
                 "--seed",       std::to_string(o.settings.seed),
                 "--frame-time", fmt::format("{}", o.settings.frameTime),
                 "--leg",        std::to_string(leg.first)};
    }

    // Blocks until the child has ended. A failed pipe, start or parse comes back as a lost result,
    // because an exception that left a worker thread would end the whole program.
    LegResults run() {
        int out[2];
        if (pipe(out) != 0) return failed("no pipe for a leg's results");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        for (std::string& a : args_)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        // /proc/self/exe is the running program itself, so no search path is involved. posix_spawn
        // returns an error number, and `pid` names a child only when that is 0.
        const int spawned =
            posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end has to be closed before reading: while it is open,
        // read() never reports the end of the data.
        close(out[1]);
        std::string text;
        char buffer[4096];
        // The output is drained before waitpid. A child with more to write than the pipe holds
        // would block, and waiting for it first would leave both processes stuck.
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        close(out[0]);
        if (spawned != 0) return failed("the leg's process did not start");
        int status = 0;
        waitpid(pid, &status, 0);
        LegResults results;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            try {
                results.push_back(fromJson(nlohmann::json::parse(line)));
            } catch (const nlohmann::json::exception&) {
                return failed("the leg's process wrote something other than results: " + line);
            }
        }
        // A child writes its results only after the whole leg is played, so one that crashes
        // halfway leaves nothing to read.
        if (results.empty())
            return failed(
                fmt::format("the leg's process ended with status {} and no results", status));
        return results;
    }

  private:
    static LegResults failed(std::string problem) {
        // One lost result stands for the whole leg: `runCareer` gives it to the leg's first
        // mission and reports the others as not played.
        return {{false, 0, 0, std::move(problem), {}}};
    }

    std::vector<std::string> args_;
};

// Runs legs on `jobs` workers and hands their results over in the career's order.
class LegQueue {
  public:
    // The threads start in the body, after the members that `work` uses are initialised. There are
    // never more of them than legs: 8 jobs for 3 legs make 3 threads. `o` is kept by reference and
    // has to outlive the queue.
    LegQueue(const CareerOptions& o, std::vector<CareerLeg> legs)
        : options_(o), legs_(std::move(legs)), results_(legs_.size()) {
        const int workers = std::min<int>(o.jobs, static_cast<int>(legs_.size()));
        for (int i = 0; i < workers; ++i)
            workers_.emplace_back([this] { work(); });
    }
    ~LegQueue() {
        // The workers stop only when no leg is left, so a queue destroyed early still plays the
        // remaining legs before this returns.
        for (std::thread& t : workers_)
            t.join();
    }

    // Waits for this one leg, however many later ones finish first, and returns a copy made under
    // the lock. `leg` must be an index into the queue's legs.
    LegResults take(std::size_t leg) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return results_[leg].has_value(); });
        return *results_[leg];
    }

  private:
    void work() {
        // The atomic step hands each index to exactly one worker, so no leg is played twice and no
        // lock is needed to pick one.
        for (std::size_t i; (i = next_++) < legs_.size();) {
            // The leg is played before the lock is taken; holding it here would make the legs run
            // one after another.
            LegResults r = LegProcess(options_, legs_[i]).run();
            std::lock_guard lock(mutex_);
            results_[i] = std::move(r);
            done_.notify_all();
        }
    }

    const CareerOptions& options_;
    std::vector<CareerLeg> legs_;
    std::vector<std::optional<LegResults>> results_;
    std::atomic<std::size_t> next_ = 0;
    std::mutex mutex_;
    std::condition_variable done_;
    std::vector<std::thread> workers_;
};

// The number is the place in the whole career, whatever the start: index 4 of 12 missions prints
// "5 of 12".
void progress(std::ostream& err, const CareerPlan& plan, std::size_t mission) {
    err << fmt::format("career: {} of {}: {}\n", mission + 1, plan.missions.size(),
                       missionName(plan.missions[mission]))
        << std::flush;
}

struct Summary {
    int won = 0;
    int missions = 0;
    double gameSeconds = 0;
    std::vector<std::pair<double, std::string>> slowest;

    // A mission without a result still counts in `missions`, so `won` falls short and the career
    // ends as Failed. It adds no time and cannot be among the slowest.
    void add(const CareerMission& m, const MissionResult* r) {
        ++missions;
        if (!r) return;
        won += r->won;
        gameSeconds += r->gameSeconds;
        slowest.emplace_back(r->wallSeconds, missionName(m));
    }

    void print(std::ostream& out, double wallSeconds, const CareerOptions& o) {
        std::sort(slowest.rbegin(), slowest.rend());
        std::string names;
        for (std::size_t i = 0; i < std::min<std::size_t>(3, slowest.size()); ++i)
            names +=
                fmt::format("{}{} {:.2f} s", i ? ", " : "", slowest[i].second, slowest[i].first);
        out << fmt::format(
            "career: {} of {} missions won, {:.1f} s of game time in {:.1f} s wall (seed {}, {} "
            "job{}); slowest: {}\n",
            won, missions, gameSeconds, wallSeconds, o.settings.seed, o.jobs,
            o.jobs == 1 ? "" : "s", names);
    }
};

std::optional<std::size_t> missionWithCode(const CareerPlan& plan, int code) {
    for (std::size_t i = 0; i < plan.missions.size(); ++i) {
        if (plan.missions[i].code() == code) return i;
    }
    return std::nullopt;
}

// The legs the options ask for: from the start, from a mission's code, or one scene's alone.
std::optional<std::vector<CareerLeg>> chooseLegs(const CareerPlan& plan, const CareerOptions& o,
                                                 std::ostream& err) {
    // `--leg` is already a position in the plan, while `--from` is a progress code to be looked
    // up: 34 is build index 3, state 4. If both are given, `--from` wins.
    std::optional<std::size_t> from = o.leg;
    if (o.from) {
        from = missionWithCode(plan, *o.from);
        if (!from) {
            err << fmt::format("offroad: no mission of the career has the progress code {}\n",
                               *o.from);
            return std::nullopt;
        }
    }
    // With `--from` this search is skipped, and the check after the cutting makes sure that
    // mission lies in the scene.
    if (o.scene && !from) {
        const auto first =
            std::find_if(plan.missions.begin(), plan.missions.end(),
                         [&](const CareerMission& m) { return m.scene == *o.scene; });
        if (first == plan.missions.end()) {
            err << fmt::format("offroad: no mission of the career is in a scene named \"{}\"\n",
                               *o.scene);
            return std::nullopt;
        }
        from = static_cast<std::size_t>(first - plan.missions.begin());
    }
    if (from.value_or(0) >= plan.missions.size()) {
        err << "offroad: the career has no mission " << *from << '\n';
        return std::nullopt;
    }
    // A start inside a scene gives a shorter first leg: for build indices 3, 3, 3, 4 and a start
    // at 1, the legs are [1, 3) and [3, 4).
    std::vector<CareerLeg> legs = careerLegs(plan, from.value_or(0));
    if (o.scene || o.leg) legs.resize(1);
    if (o.scene && plan.missions[legs.front().first].scene != *o.scene) {
        err << fmt::format("offroad: the mission of code {} is not in {}\n", *o.from, *o.scene);
        return std::nullopt;
    }
    return legs;
}

ExitCode runCareer(const CareerOptions& o, std::ostream& out, std::ostream& err) {
    CareerPlan plan;
    try {
        plan = readCareerPlan(o.settings.content);
    } catch (const SceneError& e) {
        for (const ContentProblem& p : e.problems())
            err << p.text() << '\n';
        return ExitCode::Content;
    }
    const std::optional<std::vector<CareerLeg>> chosen = chooseLegs(plan, o, err);
    if (!chosen) return ExitCode::Usage;
    const std::vector<CareerLeg>& legs = *chosen;
    auto tell = [&](std::size_t mission) { progress(err, plan, mission); };
    // In a child, `out` is the pipe to `LegProcess::run`, so nothing but JSON lines may go there.
    // The exit code is Ok even after a lost mission, since the loss is in the results.
    if (o.leg) {
        for (const MissionResult& r : playLeg(plan, legs.front(), o.settings, tell))
            out << toJson(r).dump() << '\n';
        return ExitCode::Ok;
    }
    const auto wallStart = std::chrono::steady_clock::now();
    // With one job there is no queue and the legs are played in this process. With a queue `tell`
    // stays unused, as each child reports its own progress.
    std::optional<LegQueue> queue;
    if (o.jobs > 1) queue.emplace(o, legs);
    Summary summary;
    for (std::size_t l = 0; l < legs.size(); ++l) {
        const LegResults results =
            queue ? queue->take(l) : playLeg(plan, legs[l], o.settings, tell);
        // `playLeg` stops after a lost mission, so there can be fewer results than missions. In a
        // leg [4, 8) with a win and then a loss, missions 4 and 5 have results, and 6 and 7 get
        // null.
        for (std::size_t i = legs[l].first; i < legs[l].end; ++i) {
            const std::size_t played = i - legs[l].first;
            const MissionResult* r = played < results.size() ? &results[played] : nullptr;
            printMission(out, plan.missions[i], r);
            summary.add(plan.missions[i], r);
        }
        out << std::flush;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    summary.print(out, wall, o);
    return summary.won == summary.missions ? ExitCode::Ok : ExitCode::Failed;
}

}  // namespace

// CLI11 fills the options and runs the callback after this function has returned, so the callback
// shares ownership of them. `io` is held by reference and has to live until then.
void addCareerCommand(CLI::App& app, CommandIo& io) {
    auto o = std::make_shared<CareerOptions>();
    CLI::App* career = app.add_subcommand(
        "career",
        "Play the whole career headless from a fresh installation, each mission won by its "
        "moves in content/career; one line per mission, then a summary");
    career
        ->add_option("--content", o->settings.content,
                     "Content folder (default: the built-in content)")
        ->check(CLI::ExistingDirectory);
    career->add_option("--seed", o->settings.seed, "Seed of the game's random numbers (default 1)");
    career
        ->add_option("--frame-time", o->settings.frameTime,
                     fmt::format("Real seconds a frame takes, {} to {} (default 1/60)",
                                 RunLimits::kMinFrameTime, RunLimits::kMaxFrameTime))
        ->check(numberIn(RunLimits::kMinFrameTime, RunLimits::kMaxFrameTime, "seconds"));
    career->add_option("--from", o->from, "Start at the mission of this progress code (e.g. 34)");
    career->add_option("--scene", o->scene, "Play only the missions of this scene (e.g. Level3)");
    career->add_option("--jobs", o->jobs, "Play this many scenes side by side, 1 to 64 (default 1)")
        ->check(numberIn(1, 64, "jobs", true));
    // The empty group hides the option from the help, since it is there for `LegProcess` to pass.
    career->add_option("--leg", o->leg)->group("");
    career->callback([o, &io] { io.result = runCareer(*o, io.out, io.err); });
}

}  // namespace offroad
