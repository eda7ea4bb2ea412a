// offroad run: plays the game headless, from the start-up scene or a chosen one, for a time or
// through a playtest script, and prints the event log.

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/DeviceOptions.h"
#include "app/GameContent.h"
#include "app/HeadlessGame.h"
#include "app/OptionRange.h"
#include "app/PlaytestRunner.h"
#include "app/PreferencesOptions.h"
#include "app/RunGame.h"
#include "app/ServiceOptions.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneManager.h"

namespace offroad {

namespace {

constexpr double kDefaultSeconds = 10.0;
constexpr int kStartUpBuildIndex = 0;

// Prints every problem of a content file that failed to load.
void report(const SceneError& e, std::ostream& err) {
    for (const ContentProblem& p : e.problems())
        err << p.text() << '\n';
}

const SceneEntry* startScene(const RunOptions& o, const SceneManager& scenes, std::ostream& err) {
    const SceneEntry* entry = o.scene ? scenes.byName(*o.scene)
                                      : scenes.byIndex(o.buildIndex.value_or(kStartUpBuildIndex));
    if (!entry) {
        err << "offroad: the build has no scene "
            << (o.scene ? "named \"" + *o.scene + "\""
                        : fmt::format("with build index {}", o.buildIndex.value_or(0)))
            << '\n';
    }
    return entry;
}

void logStart(Runtime& rt, const RunOptions& o, const SceneEntry& start) {
    const DeviceInfo& device = rt.service<DeviceInfo>();
    const Screen& screen = rt.service<Screen>();
    rt.log().event("run", fmt::format("start scene {}, frame time {} s, seed {}, preferences {}",
                                      start.name, o.conditions.effectiveFrameTime(),
                                      o.conditions.effectiveSeed(), o.prefs.describe()));
    rt.log().event(
        "device", fmt::format("{} MB memory, {} MB graphics memory, {} cores, {}, screen {}x{}",
                              device.systemMemoryMB, device.graphicsMemoryMB, device.processorCount,
                              device.systemLanguage, screen.width, screen.height));
}

// Each limit is within range on its own, but a long run at a short frame time would still take
// days; the frame time may come from the script, so this is checked once both are known.
std::optional<std::string> tooManyFrames(const RunOptions& o) {
    const double seconds = o.seconds.value_or(kDefaultSeconds);
    const float frameTime = o.conditions.effectiveFrameTime();
    const double frames = std::ceil(seconds / frameTime);
    if (o.frames || frames <= static_cast<double>(RunLimits::kMaxFrames)) return std::nullopt;
    return fmt::format(
        "{} s at a frame time of {} s take {} frames; a run takes at most {} "
        "(lower --seconds or raise --frame-time)",
        seconds, frameTime, frames, RunLimits::kMaxFrames);
}

// A run without a script: a number of frames, or seconds of real time.
void runFor(Runtime& rt, const RunOptions& o) {
    const float frameTime = o.conditions.effectiveFrameTime();
    if (o.frames) {
        for (long i = 0; i < *o.frames && !rt.quitRequested(); ++i)
            rt.frame(frameTime);
        return;
    }
    // Real time is summed frame by frame; the slack keeps rounding from adding a frame.
    const double seconds = o.seconds.value_or(kDefaultSeconds);
    while (rt.clock().preciseUnscaledTime() + 1e-6 < seconds && !rt.quitRequested())
        rt.frame(frameTime);
}

}  // namespace

ExitCode startGame(Runtime& rt, const RunOptions& o, std::ostream& err) {
    rt.random().seed(o.conditions.effectiveSeed());
    o.conditions.device.applyTo(rt);
    try {
        loadGameContent(rt, o.content);
    } catch (const SceneError& e) {
        report(e, err);
        return ExitCode::Content;
    }
    if (!o.services.applyTo(rt, o.conditions, o.prefs.fresh, err)) return ExitCode::Usage;
    const SceneEntry* start = startScene(o, rt.scenes(), err);
    if (!start) return ExitCode::Usage;
    logStart(rt, o, *start);
    if (!rt.scenes().loadNow(start->name)) {
        err << "offroad: the scene \"" << start->name << "\" failed to load\n";
        return ExitCode::Content;
    }
    return ExitCode::Ok;
}

namespace {

// The player quits and opens the app again. A fresh store is all the installation has, so it
// carries over as it is; a store file is opened again, as a new start of the app reads it.
PlaytestRunner::Relaunched relaunchGame(HeadlessGame& game, const RunOptions& o, LogSink& listener,
                                        const RunWindow* window) {
    Runtime& rt = game.relaunch();
    rt.log().addSink(&listener);
    if (window) window->attach(rt);
    std::ostringstream problems;
    try {
        if (!o.prefs.fresh) game.usePreferences(o.prefs.open(rt.log()));
        if (startGame(rt, o, problems) == ExitCode::Ok) return {rt, {}};
    } catch (const std::exception& e) {
        problems << e.what();
    }
    std::string problem = problems.str();
    while (!problem.empty() && problem.back() == '\n')
        problem.pop_back();
    return {rt, problem};
}

}  // namespace

ExitCode runGame(RunOptions o, std::ostream& out, std::ostream& err, const RunWindow* window) {
    std::optional<PlaytestScript> script;
    if (o.script) {
        try {
            script = loadPlaytest(*o.script);
        } catch (const ScriptError& e) {
            err << e.what() << '\n';
            return ExitCode::Usage;
        }
        // A script names its settings files as they sit beside the script.
        for (auto* file :
             {&script->conditions.sdkSettings, &script->conditions.publisherSettings}) {
            if (*file && (*file)->is_relative()) *file = o.script->parent_path() / **file;
        }
        o.conditions.fillFrom(script->conditions);
    }
    if (auto problem = tooManyFrames(o)) {
        err << "offroad: " << *problem << '\n';
        return ExitCode::Usage;
    }
    HeadlessGame game(out);
    try {
        game.usePreferences(o.prefs.open(game.runtime().log()));
    } catch (const std::exception& e) {
        err << "offroad: " << e.what() << '\n';
        return ExitCode::Store;
    }
    // The runner listens from before the first scene loads, so its errors count all of them.
    std::optional<PlaytestRunner> runner;
    if (script) {
        auto relaunch = [&](LogSink& listener) { return relaunchGame(game, o, listener, window); };
        PlaytestRunner::Settings settings{o.conditions.effectiveFrameTime(), o.frames, o.seconds,
                                          relaunch};
        if (window) {
            settings.afterFrame = window->afterFrame;
            settings.screenshot = window->screenshot;
        }
        runner.emplace(game.runtime(), std::move(settings));
        if (!script->conditionsSource.empty())
            game.runtime().log().event("run", "the script sets " + script->conditionsSource);
    }
    if (window) window->attach(game.runtime());
    if (const ExitCode started = startGame(game.runtime(), o, err); started != ExitCode::Ok)
        return started;
    ExitCode result = ExitCode::Ok;
    if (runner) {
        if (auto failure = runner->run(*script)) {
            err << "offroad: playtest failed: " << failure->text() << '\n';
            result = ExitCode::Failed;
        }
    } else if (window) {
        window->play(game.runtime(), o);
    } else {
        runFor(game.runtime(), o);
    }
    // A relaunch may have replaced the runtime the run began with.
    game.runtime().log().event(
        "run", fmt::format("ended after {} frames, {:.3f} s of game time, {} engine errors",
                           game.framesPlayed(), game.gameTimePlayed(), game.errorsLogged()));
    // Progress the player would lose must not pass for a good run.
    if (game.storeErrors() > 0 && result == ExitCode::Ok) {
        err << fmt::format(
            "offroad: {} changes to the preferences did not reach the store; see "
            "the prefs errors in the event log\n",
            game.storeErrors());
        result = ExitCode::Store;
    }
    return result;
}

void RunOptions::addOptions(CLI::App& run) {
    run.footer("\n" + scriptHelp());
    run.add_option("--content", content, "Content folder (default: the built-in content)")
        ->check(CLI::ExistingDirectory);
    auto* sceneOption = run.add_option("--scene", scene,
                                       "Start in the scene of this name (default: build index 0)");
    run.add_option("--build-index", buildIndex, "Start in the scene of this build index")
        ->check(numberIn(0, std::numeric_limits<int>::max(), "a build index", true))
        ->excludes(sceneOption);
    auto* secondsOption =
        run.add_option("--seconds", seconds,
                       fmt::format("Run for this much real time, {} to {} (default for run: 10; "
                                   "with --script: a limit)",
                                   RunLimits::kMinSeconds, RunLimits::kMaxSeconds))
            ->check(numberIn(RunLimits::kMinSeconds, RunLimits::kMaxSeconds, "seconds"));
    run.add_option("--frames", frames,
                   fmt::format("Run for this many frames, 1 to {} (with --script: a limit)",
                               RunLimits::kMaxFrames))
        ->check(numberIn(1, RunLimits::kMaxFrames, "frames", true))
        ->excludes(secondsOption);
    conditions.addOptions(run);
    run.add_option("--script", script, "Play this playtest script (see below)")
        ->check(CLI::ExistingFile);
    prefs.addOptions(run, true);
    services.addOptions(run);
}

void addRunCommand(CLI::App& app, CommandIo& io) {
    auto o = std::make_shared<RunOptions>();
    CLI::App* run = app.add_subcommand("run", "Play the game headless and print its event log");
    o->addOptions(*run);
    run->callback([o, &io] { io.result = runGame(*o, io.out, io.err); });
}

}  // namespace offroad
