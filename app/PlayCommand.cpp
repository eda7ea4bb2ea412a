// offroad play: the game in a window, with the options of `run`; a playtest script drives the
// window as it drives a headless run.

#include <CLI/CLI.hpp>

#include <memory>

#include "app/CommandLine.h"
#include "app/PlayInWindow.h"

namespace offroad {

void addPlayCommand(CLI::App& app, CommandIo& io) {
    auto p = std::make_shared<PlayOptions>();
    CLI::App* play = app.add_subcommand(
        "play",
        "Play the game in a window (arrows or WASD drive, space brakes, F1 inspects, "
        "F11 full screen)");
    p->run.addOptions(*play);
    play->add_flag("--bench", p->bench,
                   "Play fixed frames and print frames per second with the time split into "
                   "game, physics, 3D drawing and UI drawing");
    play->add_flag("--mute", p->mute, "Play without opening the audio device");
    play->callback([p, &io] { io.result = playInWindow(*p, io); });
}

}  // namespace offroad
