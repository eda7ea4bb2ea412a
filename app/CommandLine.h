#pragma once

#include <ostream>

#include "app/ExitCode.h"

namespace CLI {
class App;
}

namespace offroad {

// Where a command writes, and what it answered.
struct CommandIo {
    std::ostream& out;  // the event log, listings, values
    std::ostream& err;  // what went wrong
    ExitCode result = ExitCode::Ok;
};

// Each command adds itself to the command line; its callback leaves the exit code in `io`.
void addRunCommand(CLI::App& app, CommandIo& io);
void addPlayCommand(CLI::App& app, CommandIo& io);
void addCheckCommand(CLI::App& app, CommandIo& io);
void addPrefsCommand(CLI::App& app, CommandIo& io);
void addTerrainCommand(CLI::App& app, CommandIo& io);
void addFeelCommand(CLI::App& app, CommandIo& io);
void addCareerCommand(CLI::App& app, CommandIo& io);

// The whole `offroad` command line; returns the process exit code.
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace offroad
