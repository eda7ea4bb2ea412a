#pragma once

#include "app/CommandLine.h"
#include "app/RunGame.h"

namespace offroad {

// What `play` is told: the options of `run`, and how to time and hear the game.
struct PlayOptions {
    RunOptions run;
    bool bench = false;
    bool mute = false;
};

// Plays the game in a window; a build without the window client says so.
ExitCode playInWindow(const PlayOptions& options, CommandIo& io);

}  // namespace offroad
