#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/PlaytestScript.h"

namespace offroad {

class LogSink;
class Runtime;

// Why a playtest stopped: where, the line as written, what it expected and what it saw.
struct PlaytestFailure {
    std::string where;  // "FILE:LINE"
    std::string step;
    std::string problem;

    std::string text() const { return where + ": " + step + ": " + problem; }
};

// Plays a script against a running game: drives Runtime::frame with a fixed real frame time
// between the script's commands, and logs each command it runs and each value it prints to the
// event log (category "script").
//
// Make the runner before the first scene loads: "errors" and "logged" count from its making,
// across relaunches.
class PlaytestRunner {
  public:
    // What a relaunch leaves: the new runtime, and why the game could not start again in it
    // (empty when it did).
    struct Relaunched {
        Runtime& runtime;
        std::string problem;
    };
    // Ends the running game as a player quitting the app does and starts it again on the same
    // preferences. `listener` must hear the new runtime's log from before its first scene. The
    // old runtime is gone either way, so a failed start is reported, never thrown.
    using Relauncher = std::function<Relaunched(LogSink& listener)>;

    struct Settings {
        float frameTime = 1.0f / 60.0f;
        // The whole run stops with a failure at whichever limit comes first.
        std::optional<long> maxFrames;
        std::optional<double> maxSeconds;
        // Without one a script's "relaunch" fails.
        Relauncher relaunch;
        // Called after every frame the runner plays (a window draws it); false ends the run.
        std::function<bool(Runtime&)> afterFrame = nullptr;
        // Saves the picture for "screenshot" and returns why it could not; without one (a
        // headless run) the command is noted in the log and the script goes on.
        std::function<std::string(Runtime&, const std::string& file)> screenshot = nullptr;
    };

    PlaytestRunner(Runtime& runtime, Settings settings);
    ~PlaytestRunner();
    PlaytestRunner(const PlaytestRunner&) = delete;
    PlaytestRunner& operator=(const PlaytestRunner&) = delete;

    // Runs every step in order; the first failing step ends the run.
    std::optional<PlaytestFailure> run(const PlaytestScript& script);

  private:
    class Session;
    std::unique_ptr<Session> session_;
};

}  // namespace offroad
