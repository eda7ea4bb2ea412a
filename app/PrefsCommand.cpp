// offroad prefs: lists and edits the preferences store the game plays on.

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <stdexcept>

#include "app/CommandLine.h"
#include "app/EventLogPrinter.h"
#include "app/PreferencesOptions.h"
#include "engine/core/Log.h"

namespace offroad {

namespace {

// One request is shared by all actions of the command, and each action binds only the fields it
// needs: `key` for get, set and delete, `type` and `value` for set, `yes` for reset. The others
// keep their defaults.
struct PrefsRequest {
    PreferencesOptions prefs;
    std::string key;
    std::string type;
    std::string value;
    bool yes = false;
};

// Shows what the store says about its file; an error means a write did not reach the disk.
class StoreProblems final : public LogSink {
  public:
    explicit StoreProblems(std::ostream& err) : err_(err) {}
    void write(const LogRecord& record) override {
        err_ << fmt::format("offroad: {} ({}): {}\n", record.category, toString(record.level),
                            printable(record.text));
        // Once set it stays set: a warning that follows an error does not clear it.
        failed = failed || record.level == LogLevel::Error;
    }
    bool failed = false;

  private:
    std::ostream& err_;
};

std::string valueText(const PreferencesStore::Stored& value) {
    return std::visit([](auto v) { return fmt::format("{}", v); }, value);
}

// Whatever is not an int is called float, so a further type in Stored would need its own case
// here.
const char* typeName(const PreferencesStore::Stored& value) {
    return std::holds_alternative<int>(value) ? "int" : "float";
}

using StoreAction = std::function<ExitCode(PreferencesStore&, CommandIo&)>;

// Opens the store, runs one action on it and settles the exit code. A store error outranks the
// action's own result: when a set returns Ok but its write logged an error, the command ends with
// Store.
ExitCode withStore(const PrefsRequest& request, CommandIo& io, const StoreAction& action) {
    Log log;  // outlives the store, which reports into it
    // Declared before the store and so destroyed after it: the sink still exists if the store logs
    // while it closes.
    StoreProblems problems(io.err);
    // Must come before open, which already logs warnings about the file's content.
    log.addSink(&problems);
    std::unique_ptr<PreferencesStore> store;
    // Only the opening is guarded; an exception from the action passes on to the caller.
    try {
        store = request.prefs.open(log);
    } catch (const std::exception& e) {
        io.err << "offroad: " << e.what() << '\n';
        return ExitCode::Store;
    }
    const ExitCode result = action(*store, io);
    return problems.failed ? ExitCode::Store : result;
}

ExitCode list(PreferencesStore& store, CommandIo& io) {
    for (const auto& [key, value] : store.entries()) {
        io.out << fmt::format("{} = {} ({})\n", key, valueText(value), typeName(value));
    }
    return ExitCode::Ok;
}

// The message goes to `err`, so a script that reads the output of get finds nothing there for a
// missing key.
ExitCode notSet(const std::string& key, CommandIo& io) {
    io.err << "offroad: " << key << " is not set\n";
    return ExitCode::Failed;
}

// Adds one action to the command. `arguments` binds the options to the request right away, while
// `action` reads them later, when the parser runs the callback. The callback shares ownership of
// the request but holds `io` by reference, so `io` must outlive the parsing.
void addAction(CLI::App& prefs, const char* name, const char* description,
               std::shared_ptr<PrefsRequest> request, CommandIo& io,
               std::function<ExitCode(const PrefsRequest&, CommandIo&)> action,
               std::function<void(CLI::App&, PrefsRequest&)> arguments = {}) {
    CLI::App* sub = prefs.add_subcommand(name, description);
    if (arguments) arguments(*sub, *request);
    sub->callback([request, &io, action] { io.result = action(*request, io); });
}

}  // namespace

void addPrefsCommand(CLI::App& app, CommandIo& io) {
    auto request = std::make_shared<PrefsRequest>();
    CLI::App* prefs = app.add_subcommand("prefs", "List and edit the preferences store");
    // Zero is allowed so that a bare `prefs` reaches the callback at the end, which lists the
    // actions; two actions in one call are refused.
    prefs->require_subcommand(0, 1);
    prefs->fallthrough();  // --prefs may come after the action too
    request->prefs.addOptions(*prefs, false);

    auto key = [](CLI::App& sub, PrefsRequest& r) {
        sub.add_option("key", r.key, "The key")->required();
    };
    addAction(*prefs, "list", "Print every key with its value and type", request, io,
              [](const PrefsRequest& r, CommandIo& io) { return withStore(r, io, list); });
    addAction(
        *prefs, "get", "Print the value of a key", request, io,
        [](const PrefsRequest& r, CommandIo& io) {
            return withStore(r, io, [&r](PreferencesStore& store, CommandIo& io) {
                // The test is whether there is a value, not what it is: a stored 0 is printed as
                // 0, and only a missing key fails.
                const auto value = store.read(r.key);
                if (!value) return notSet(r.key, io);
                io.out << valueText(*value) << '\n';
                return ExitCode::Ok;
            });
        },
        key);
    addAction(
        *prefs, "set", "Store a value: set KEY int|float VALUE", request, io,
        [](const PrefsRequest& r, CommandIo& io) {
            // Parsed before the store is opened, so a bad type or number ends with Usage and
            // leaves the store untouched.
            PreferencesStore::Stored value;
            try {
                value = parsePreferenceValue(r.type, r.value);
            } catch (const std::invalid_argument& e) {
                io.err << "offroad: " << e.what() << '\n';
                return ExitCode::Usage;
            }
            // Capturing the locals by reference works because withStore runs the action before it
            // returns.
            return withStore(r, io, [&](PreferencesStore& store, CommandIo&) {
                store.write(r.key, value);
                return ExitCode::Ok;
            });
        },
        [key](CLI::App& sub, PrefsRequest& r) {
            // Positional arguments are filled in the order they are added, so key, type and value
            // must stay in this order: `set laps int 3` gives key "laps", type "int" and value
            // "3".
            key(sub, r);
            sub.add_option("type", r.type, "int or float")->required();
            sub.add_option("value", r.value, "The number")->required();
        });
    addAction(
        *prefs, "delete", "Delete a key", request, io,
        [](const PrefsRequest& r, CommandIo& io) {
            return withStore(r, io, [&r](PreferencesStore& store, CommandIo& io) {
                return store.remove(r.key) ? ExitCode::Ok : notSet(r.key, io);
            });
        },
        key);
    addAction(
        *prefs, "reset", "Delete every key (only with --yes)", request, io,
        [](const PrefsRequest& r, CommandIo& io) {
            // Refused before the store is opened, so a reset without --yes does not even touch the
            // file.
            if (!r.yes) {
                io.err << "offroad: reset deletes every key of the store; add --yes to do it\n";
                return ExitCode::Usage;
            }
            return withStore(r, io, [](PreferencesStore& store, CommandIo&) {
                store.clear();
                return ExitCode::Ok;
            });
        },
        [](CLI::App& sub, PrefsRequest& r) {
            sub.add_flag("--yes", r.yes, "Really delete every key");
        });
    prefs->callback([prefs, &io] {
        // The parser runs this callback after an action's own one too. Without the return, a list
        // that ended with Ok would have its result replaced by Usage.
        if (!prefs->get_subcommands().empty()) return;
        io.err << "offroad: name what to do: prefs list, get, set, delete or reset (see offroad "
                  "prefs --help)\n";
        io.result = ExitCode::Usage;
    });
}

}  // namespace offroad
