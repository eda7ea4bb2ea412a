#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

namespace CLI {
class App;
}

namespace offroad {

class Runtime;
struct RunConditions;

// Where a run's analytics events go, and how its SDK stand-ins behave.
struct ServiceOptions {
    // Default: analytics.jsonl in the user data folder; a --fresh run, which keeps nothing,
    // writes none unless it names a file.
    std::optional<std::filesystem::path> analytics;

    void addOptions(CLI::App& command);
    // Before the first scene: reads the stand-ins' settings file and points the game at other
    // publisher settings, when the run names them, and opens the analytics file. Returns false
    // with the problem written to `err`.
    bool applyTo(Runtime& runtime, const RunConditions& conditions, bool fresh,
                 std::ostream& err) const;
};

}  // namespace offroad
