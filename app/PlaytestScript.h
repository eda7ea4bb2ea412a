#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/DeviceOptions.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Value.h"

namespace CLI {
class App;
}

namespace offroad {

// A playtest script: one command per line, '#' starts a comment, "at SECONDS" in front of a
// command holds it until that much real time has passed since the run began; "#!" lines at the
// top set the run's conditions. docs/playtest.md describes the language; `offroad run --help`
// sums it up.

// What a run pretends and how it steps: the device, the seed of the random numbers and the real
// time a frame takes. A script may set these for itself, so that it plays the same wherever it
// is run; values given on the command line take precedence over the script's.
struct RunConditions {
    static constexpr float kDefaultFrameTime = 1.0f / 60.0f;
    static constexpr std::uint64_t kDefaultSeed = 1;

    DeviceOverrides device;
    std::optional<float> frameTime;
    std::optional<std::uint64_t> seed;
    // How the SDK stand-ins behave (a JSON file; a script's path is taken from its folder).
    std::optional<std::filesystem::path> sdkSettings;
    // Publisher settings to play on instead of the content's own.
    std::optional<std::filesystem::path> publisherSettings;

    void addOptions(CLI::App& command);
    // Takes every value this leaves unset from `other`.
    void fillFrom(const RunConditions& other);
    float effectiveFrameTime() const { return frameTime.value_or(kDefaultFrameTime); }
    std::uint64_t effectiveSeed() const { return seed.value_or(kDefaultSeed); }
};

// Something a script can read from the running game.
struct Subject {
    enum class Kind {
        Field,       // PATH:Component.Field[index]...
        Pref,        // a preferences key
        Active,      // an object is active in the hierarchy
        ActiveSelf,  // an object's own active flag
        Position,    // world position
        Rotation,    // world rotation as Euler degrees
        Scene,       // the active scene's name
        BuildIndex,  // the active scene's build index
        Time,        // scaled game time
        TimeScale,
        Frame,        // frames run so far
        Errors,       // engine errors logged so far
        Logged,       // whether an event-log line holding the text has appeared
        TimesLogged,  // how many event-log lines so far hold the text
        Exists,       // an object is there, active or not, and not destroyed
        LocalPosition,
        LocalRotation,  // Euler degrees
        LocalScale,
    };
    Kind kind = Kind::Scene;
    std::string path;  // object path, preferences key or logged text
    std::string component;
    std::string field;
    std::vector<std::size_t> indexes;  // into an array field

    std::string text() const;
};

enum class Compare { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Near };

struct Condition {
    Subject subject;
    Compare compare = Compare::Equal;
    nlohmann::json expected;
    double tolerance = 0.0;  // for Near

    std::string text() const;
};

struct WaitTime {
    double seconds = 0;  // real seconds, so a paused game cannot stall a script
    long frames = 0;     // used when seconds is 0
};

struct WaitUntil {
    static constexpr double kDefaultTimeout = 30.0;
    Condition condition;
    double timeout = kDefaultTimeout;
};

struct Click {
    std::string path;
};

struct InputAction {
    enum class Device { Key, Control };
    enum class Action { Press, Release, Hold, Tap };
    Device device = Device::Key;
    Action action = Action::Press;
    std::string name;      // a key name or a control's object path
    double seconds = 0.0;  // how long a hold lasts
};

struct Send {
    std::string path;
    std::string message;
    Value argument;
    std::optional<std::string> objectArgument;  // an object path, found when the line runs
};

struct SetPref {
    std::string key;
    PreferencesStore::Stored value;
};

struct DeletePref {
    std::string key;
};

// Writes a component field as a scene file sets it; `field` names no item of a list.
struct SetField {
    Subject field;
    nlohmann::json value;
};

// Ends the game as a player quitting the app does and starts it again on the same preferences.
struct Relaunch {};

struct Expect {
    Condition condition;
};

// Saves the window's picture as a PNG file.
struct Screenshot {
    std::string file;
};

struct Print {
    Subject subject;
};

// Drives the "Player" vehicle through the player's own controls: along the children of `path`,
// in sibling order, or to the object itself.
struct Drive {
    static constexpr double kDefaultSpeedKmh = 25.0;
    static constexpr double kDefaultTimeout = 120.0;
    enum class Target { Route, Object };
    Target target = Target::Route;
    std::string path;
    double speedKmh = kDefaultSpeedKmh;
    double timeout = kDefaultTimeout;  // real seconds
};

struct PlaytestScript;

// Plays the steps of another script in place, so that one list of a mission's moves serves both
// its playtest and the career run. `file` is taken from the playing script's folder.
struct Play {
    std::string file;
    std::shared_ptr<const PlaytestScript> script;  // read when the playing script is read
};

using ScriptCommand =
    std::variant<WaitTime, WaitUntil, Click, InputAction, Send, SetPref, DeletePref, SetField,
                 Relaunch, Expect, Print, Drive, Screenshot, Play>;

struct ScriptStep {
    int line = 0;
    std::string source;        // the line as written, without its comment
    std::optional<double> at;  // run no earlier than this many real seconds into the run
    ScriptCommand command;
};

struct PlaytestScript {
    std::string file;
    std::vector<ScriptStep> steps;
    RunConditions conditions;      // from the "#!" lines
    std::string conditionsSource;  // their words as written, for the event log
};

// Every problem found in a script, each as "FILE:LINE: reason".
class ScriptError : public std::runtime_error {
  public:
    explicit ScriptError(std::vector<std::string> problems);
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    std::vector<std::string> problems_;
};

// Reads a whole script; throws ScriptError listing every bad line. Component and field names are
// checked against the registered component types.
PlaytestScript parsePlaytest(std::string_view text, const std::string& fileName);
PlaytestScript loadPlaytest(const std::filesystem::path& file);

// The words of the language, for --help and for checking the documentation against: each
// command, and each value a script reads, with its usage and what it does.
struct ScriptKeyword {
    std::string_view word;
    std::string_view usage;
    std::string_view summary;
};
std::vector<ScriptKeyword> scriptCommands();
std::vector<ScriptKeyword> scriptValues();
// The summary `offroad run --help` ends with.
std::string scriptHelp();

// A comparison as a script writes it: "==", "~"...
std::string_view toString(Compare compare);

// A value as a script shows it: numbers read from float fields without the noise of their
// widening to double (0.1, not 0.10000000149), texts quoted, lists in brackets.
std::string formatValue(const nlohmann::json& value);
// A text in double quotes with JSON escapes; bytes that are not UTF-8 show as U+FFFD.
std::string quoted(const std::string& text);

}  // namespace offroad
