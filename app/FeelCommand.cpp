/*
 * Registers a subcommand whose callback runs the full trial for each listed vehicle in turn and
 * prints a single table once the last has finished.
 */
#include <CLI/CLI.hpp>

#include "app/CommandLine.h"
#include "app/FeelTrial.h"

namespace offroad {

void addFeelCommand(CLI::App& app, CommandIo& io) {
    CLI::App* feel = app.add_subcommand(
        "feel", "Drive every vehicle through the same trials and print how each one drives");
    feel->callback([&io] {
        std::vector<FeelFigures> figures;
        for (const std::string& vehicle : feelVehicles())
            figures.push_back(runFeelTrial(vehicle));
        io.out << feelTable(figures);
    });
}

}  // namespace offroad
