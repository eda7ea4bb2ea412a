#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/PreferencesStore.h"

namespace CLI {
class App;
}

namespace offroad {

class Log;

// Which preferences store a command works on: the per-user default file, a given file
// (--prefs FILE) or a new empty store that lasts as long as the command (--fresh).
struct PreferencesOptions {
    std::optional<std::filesystem::path> file;
    bool fresh = false;

    // --prefs FILE, and --fresh for commands that run the game.
    void addOptions(CLI::App& command, bool withFresh);
    // Throws PreferencesError (or std::runtime_error for a missing user data folder) when the
    // file cannot be used. Warnings about its content go to `log`.
    std::unique_ptr<PreferencesStore> open(Log& log) const;
    // "fresh" or the file's path, for the event log.
    std::string describe() const;
};

// A value as the command line and scripts write it: TYPE "int" or "float", then the number.
// Throws std::invalid_argument saying what is wrong.
PreferencesStore::Stored parsePreferenceValue(const std::string& type, const std::string& text);

}  // namespace offroad
