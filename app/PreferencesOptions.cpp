/*
 * Turns the --prefs and --fresh options into an open preferences store, and reads typed values
 * from text. addOptions binds the options to the struct's own fields, so open and describe give
 * the chosen store only once the command line has been parsed.
 */
#include "app/PreferencesOptions.h"

#include <CLI/CLI.hpp>

#include <stdexcept>

#include "app/NumberText.h"

#include "engine/platform/MemoryPreferences.h"
#include "engine/platform/SqlitePreferences.h"

namespace offroad {

void PreferencesOptions::addOptions(CLI::App& command, bool withFresh) {
    auto* fileOption =
        command.add_option("--prefs", file, "Preferences file (default: in the user data folder)")
            ->group("Preferences");
    if (!withFresh) return;
    command
        .add_flag("--fresh", fresh, "Start from a new, empty store that is thrown away afterwards")
        ->excludes(fileOption)
        ->group("Preferences");
}

std::unique_ptr<PreferencesStore> PreferencesOptions::open(Log& log) const {
    if (fresh) return std::make_unique<MemoryPreferences>();
    return std::make_unique<SqlitePreferences>(file ? *file : SqlitePreferences::defaultFile(),
                                               log);
}

std::string PreferencesOptions::describe() const {
    // Tests `fresh` before `file`, in the same order as open, so the text names the store that
    // open returns.
    if (fresh) return "fresh";
    return (file ? *file : SqlitePreferences::defaultFile()).string();
}

PreferencesStore::Stored parsePreferenceValue(const std::string& type, const std::string& text) {
    if (type == "int") return parseWholeNumber(text);
    if (type == "float") return parseNumber(text);
    // The type must match exactly: "Int" or an empty text ends here too.
    throw std::invalid_argument("expected the type int or float, got \"" + type + "\"");
}

}  // namespace offroad
