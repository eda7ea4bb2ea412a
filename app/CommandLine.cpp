#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

namespace offroad {

namespace {

constexpr const char* kExitCodes = R"(
Exit codes:
  0  done: the run ended, the check found nothing, the store answered
  1  a playtest expectation failed or its wait timed out; check found problems;
     prefs get or delete of a key that is not set
  2  usage: a bad flag or value, a script file that does not parse, an unknown scene
  3  content: the build list or the first scene failed to load
  4  the preferences store could not be reached (a folder, no permission, locked),
     or a change to it could not be saved even on a second try
  5  play: no display, no OpenGL 3.3, or a build without the window

"offroad COMMAND --help" tells more of each command.)";

}  // namespace

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"offroad: the off-road driving game", "offroad"};
    // At most one command; none is answered below, so a stray word is named as unexpected
    // rather than reported as a missing command.
    app.require_subcommand(0, 1);
    app.footer(kExitCodes);
    CommandIo io{out, err};
    addRunCommand(app, io);
    addPlayCommand(app, io);
    addCheckCommand(app, io);
    addPrefsCommand(app, io);
    addTerrainCommand(app, io);
    addFeelCommand(app, io);
    addCareerCommand(app, io);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help is an answer, not an error; anything else CLI11 rejects is a usage error.
        const int code = app.exit(e, out, err);
        return code == 0 ? toInt(ExitCode::Ok) : toInt(ExitCode::Usage);
    } catch (const std::exception& e) {
        // The commands report what they expect to go wrong; this is the last guard against a
        // crash on anything else.
        err << "offroad: " << e.what() << '\n';
        return toInt(ExitCode::Failed);
    }
    if (app.get_subcommands().empty()) {
        err << "offroad: name a command: run, play, check, prefs, terrain, feel or career (see offroad --help)\n";
        return toInt(ExitCode::Usage);
    }
    return toInt(io.result);
}

}  // namespace offroad
