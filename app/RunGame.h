#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "app/DeviceOptions.h"
#include "app/ExitCode.h"
#include "app/GameContent.h"
#include "app/PlaytestScript.h"
#include "app/PreferencesOptions.h"
#include "app/ServiceOptions.h"

namespace CLI {
class App;
}

namespace offroad {

class Runtime;

// What `run` and `play` are told: where to start, for how long, on which preferences and
// device, and the playtest script that drives the game.
struct RunOptions {
    std::filesystem::path content = builtInContent();
    std::optional<std::string> scene;
    std::optional<int> buildIndex;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::optional<std::filesystem::path> script;
    PreferencesOptions prefs;
    RunConditions conditions;
    ServiceOptions services;

    void addOptions(CLI::App& command);
};

// A window over the run; `run` has none. Each runtime is attached before its first scene.
struct RunWindow {
    std::function<void(Runtime&)> attach;
    std::function<bool(Runtime&)> afterFrame;
    std::function<std::string(Runtime&, const std::string& file)> screenshot;
    // Plays the game without a script, until the window closes or a limit of the options.
    std::function<void(Runtime&, const RunOptions&)> play;
};

// What a start of the app does before its first frame, on a runtime that plays on its store
// already: seeds the random numbers, pretends the device, reads the content and loads the first
// scene. Problems go to `err`.
ExitCode startGame(Runtime& rt, const RunOptions& o, std::ostream& err);

// Plays the game as the options say; prints the event log to `out`, problems to `err`.
ExitCode runGame(RunOptions o, std::ostream& out, std::ostream& err,
                 const RunWindow* window = nullptr);

}  // namespace offroad
