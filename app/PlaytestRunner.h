#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/PlaytestScript.h"

namespace offroad {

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
// Make the runner before the first scene loads: "errors" and "logged" count from its making.
class PlaytestRunner {
  public:
    struct Settings {
        float frameTime = 1.0f / 60.0f;
        // The whole run stops with a failure at whichever limit comes first.
        std::optional<long> maxFrames;
        std::optional<double> maxSeconds;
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
