/*
 * Plays a parsed playtest script against a running game, one step after another, and returns the
 * first failure or nothing. A step's command picks its perform overload; waits, holds and drives
 * advance the game through the session's frame(), which also enforces the run limits. Conditions
 * are tested by reading a subject into JSON and comparing it with the expected value. Inside a
 * step, problems travel as StepFailed, which runSteps turns into a PlaytestFailure carrying file
 * and line. The session's log memory, frame count and run time carry on across nested scripts and
 * relaunches.
 */
#include "app/PlaytestRunner.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/PlaytestDriver.h"
#include "app/PlaytestInput.h"
#include "app/ScriptObjects.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "game/flow/PauseResumeMenu.h"

namespace offroad {

namespace {

// Real time is summed frame by frame; a wait of 1.5 s at 1/60 s a frame must end on frame 90,
// not 91, despite the rounding of the sum.
constexpr double kTimeSlack = 1e-6;
// Numbers read from float fields come back widened to double (0.1f is 0.100000001...), so
// equal means equal to float precision: this much per unit of the expected number's size.
constexpr double kEqualSlack = 1e-5;
// Degrees; rotations come back through float Euler angles.
constexpr double kRotationSlack = 1e-3;

// Stops the run from inside a frame loop.
struct StepFailed {
    std::string problem;
};

// What a subject read: a value, or why there is none ("no object named ..."). A key the store
// does not hold reads as null, so a script can expect it unset.
struct Reading {
    nlohmann::json value;
    std::string missing;
    // Comes with a null value and an empty `missing`, so comparisons treat it as plain null; the
    // flag only makes the printed text "not set".
    bool unset = false;
};

std::string format(const Reading& r) {
    if (!r.missing.empty()) return r.missing;
    return r.unset ? "not set" : formatValue(r.value);
}

// A three-number list, the shape distance() and rotationDistance() accept.
nlohmann::json vectorValue(const Vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

bool isNumberList(const nlohmann::json& v) {
    if (!v.is_array()) return false;
    for (const auto& e : v) {
        if (!e.is_number()) return false;
    }
    return true;
}

// The largest distance between two numbers or two equally long lists of numbers; empty when
// they do not compare as numbers.
std::optional<double> distance(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>());
    // Lists of different length, texts, booleans and null have no distance; holds() then falls
    // back to exact JSON equality.
    if (!isNumberList(a) || !isNumberList(b) || a.size() != b.size()) return std::nullopt;
    // The largest gap counts, not the straight-line distance: (0, 0, 0) and (3, 4, 0) are 4 apart,
    // not 5. Two empty lists are 0 apart.
    double most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        most = std::max(most, *distance(a[i], b[i]));
    return most;
}

// Euler angles name one rotation in more than one way ((180, 0, 180) is (0, 180, 0)), so
// rotations compare by the angle between them, in degrees, worked out in double precision.
std::optional<double> rotationDistance(const nlohmann::json& a, const nlohmann::json& b) {
    if (!isNumberList(a) || !isNumberList(b) || a.size() != 3 || b.size() != 3) return std::nullopt;
    auto quat = [](const nlohmann::json& e) {
        return glm::dquat(
            math::fromEuler(Vec3(e[0].get<float>(), e[1].get<float>(), e[2].get<float>())));
    };
    // The rotation that leads from a to b; its vector part has length sin(angle/2) and its w is
    // cos(angle/2).
    const glm::dquat between = glm::conjugate(quat(a)) * quat(b);
    // A quaternion and its negative are the same rotation, so the absolute w keeps the result
    // between 0 and 180. For a quarter turn both parts are 0.7071, atan2 gives 45 degrees, doubled
    // to 90. Unlike an arc cosine, atan2 stays precise for the tiny angles the slack has to judge.
    return glm::degrees(2.0 * std::atan2(glm::length(glm::dvec3(between.x, between.y, between.z)),
                                         std::abs(between.w)));
}

// The largest size of a number or of the numbers in a list; 1 at the least.
double magnitude(const nlohmann::json& v) {
    if (v.is_number()) return std::max(1.0, std::abs(v.get<double>()));
    double most = 1.0;
    if (v.is_array()) {
        for (const auto& e : v)
            most = std::max(most, magnitude(e));
    }
    return most;
}

bool holds(const Condition& c, const Reading& r) {
    // With nothing to read no comparison holds, not even NotEqual: an absent object fails `expect`
    // and keeps a wait going.
    if (!r.missing.empty()) return false;
    const bool rotation =
        c.subject.kind == Subject::Kind::Rotation || c.subject.kind == Subject::Kind::LocalRotation;
    const auto d = rotation ? rotationDistance(r.value, c.expected) : distance(r.value, c.expected);
    // Slack grows with the expected number: 250 allows 0.0025, while 0.1 counts as size 1 and
    // allows 0.00001. Angles get a fixed slack, as their error does not grow with the numbers
    // written in the script.
    const double slack = rotation ? kRotationSlack : kEqualSlack * magnitude(c.expected);
    switch (c.compare) {
        case Compare::Equal:
            return d ? *d <= slack : r.value == c.expected;
        case Compare::NotEqual:
            return d ? *d > slack : r.value != c.expected;
        case Compare::Near:
            // The script's tolerance applies as given, with no slack added, and values without a
            // distance are never near.
            return d && *d <= c.tolerance;
        default:
            break;
    }
    // Ordering works on single numbers only and has no slack, so a float field holding 0.1 reads
    // back slightly larger and counts as greater than 0.1.
    if (!r.value.is_number()) return false;
    const double a = r.value.get<double>();
    const double b = c.expected.get<double>();
    switch (c.compare) {
        case Compare::Less:
            return a < b;
        case Compare::LessOrEqual:
            return a <= b;
        case Compare::Greater:
            return a > b;
        case Compare::GreaterOrEqual:
            return a >= b;
        default:
            return false;
    }
}

// Remembers what the event log said, for "errors", "logged" and "timesLogged". The runner's own
// lines are left out, or waiting for a text would find it in the line announcing the wait.
class EventMemory final : public LogSink {
  public:
    void write(const LogRecord& record) override {
        // This also skips the failure line that run() logs as an error, so it does not add to
        // `errors`.
        if (record.category == "script") return;
        if (record.level == LogLevel::Error) ++errors;
        // The category is part of the searched text, so a script can look for "drive: gave up" and
        // not match the same words from another category.
        lines.push_back(record.category + ": " + record.text);
    }
    // Counts lines, not occurrences: a text found twice in one line adds one. The search covers
    // everything remembered since the session began.
    long count(std::string_view text) const {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

    std::vector<std::string> lines;
    long errors = 0;
};

}  // namespace

class PlaytestRunner::Session {
  public:
    // The sink is added when the session is built, before run(), so events logged between the two
    // are remembered as well.
    Session(Runtime& runtime, Settings settings) : rt_(&runtime), settings_(std::move(settings)) {
        rt_->log().addSink(&memory_);
    }
    // The log holds a pointer to memory_, so it has to be taken out before the members are
    // destroyed. After a relaunch, rt_ is the new game, and its log is the one cleaned up.
    ~Session() { rt_->log().removeSink(&memory_); }

    std::optional<PlaytestFailure> run(const PlaytestScript& script) {
        try {
            runSteps(script);
        } catch (const PlaytestFailure& failure) {
            rt_->log().write(LogLevel::Error, "script", failure.text());
            return failure;
        }
        return std::nullopt;
    }

  private:
    // A failure names the line it happened on, in the played script where it was one.
    void runSteps(const PlaytestScript& script) {
        // A nested script's failure is already a PlaytestFailure when it gets here, so the catch
        // below lets it through and it keeps the inner file and line.
        for (const ScriptStep& step : script.steps) {
            try {
                // The player ended the program: nothing is left to play the rest on.
                if (rt_->quitRequested()) throw StepFailed{"the game has quit"};
                runStep(step);
            } catch (const StepFailed& failed) {
                throw PlaytestFailure{fmt::format("{}:{}", script.file, step.line), step.source,
                                      failed.problem};
            }
        }
    }

    // Real time since the run began; a relaunched game's clocks start again from zero.
    double now() const { return launchedAt_ + rt_->clock().preciseUnscaledTime(); }

    void say(const ScriptStep& step, std::string_view text) {
        rt_->log().event("script", fmt::format("line {}: {}", step.line, text));
    }

    void frame() {
        if (rt_->quitRequested()) throw StepFailed{"the game has quit"};
        // Limits are tested before a frame is played: a limit of 100 allows 100 frames, and only
        // asking for another one fails. A script that ends exactly on the limit passes.
        if (settings_.maxFrames && framesRun_ >= *settings_.maxFrames) {
            throw StepFailed{
                fmt::format("the run limit of {} frames was reached", *settings_.maxFrames)};
        }
        if (settings_.maxSeconds && now() + kTimeSlack >= *settings_.maxSeconds) {
            throw StepFailed{fmt::format("the run limit of {} s was reached",
                                         formatValue(*settings_.maxSeconds))};
        }
        rt_->frame(settings_.frameTime);
        ++framesRun_;
        // The hook runs after the frame has been played and counted; false from it ends the script
        // as a failure.
        if (settings_.afterFrame && !settings_.afterFrame(*rt_))
            throw StepFailed{"the window was closed"};
    }

    void runUntilTime(double until) {
        // A time already reached plays no frame at all.
        while (now() + kTimeSlack < until)
            frame();
    }

    void runStep(const ScriptStep& step) {
        if (step.at) {
            // Step times count from the start of the whole run, also inside a nested script or
            // after a relaunch. Being late is a warning, not a failure.
            if (now() > *step.at + kTimeSlack) {
                rt_->log().write(
                    LogLevel::Warning, "script",
                    fmt::format("line {}: at {} is already past ({} s into the run); running now",
                                step.line, formatValue(*step.at), formatValue(now())));
            }
            runUntilTime(*step.at);
        }
        say(step, step.source);
        // Overload resolution picks the handler, so a new command type needs its own perform()
        // here.
        std::visit([&](const auto& command) { perform(step, command); }, step.command);
    }

    void perform(const ScriptStep&, const WaitTime& wait) {
        // A frame count wins over seconds; seconds are used only when no frames are given.
        if (wait.frames > 0) {
            for (long i = 0; i < wait.frames; ++i)
                frame();
        } else {
            runUntilTime(now() + wait.seconds);
        }
    }

    void perform(const ScriptStep&, const WaitUntil& wait) {
        const double giveUp = now() + wait.timeout;
        Reading reading = read(wait.condition.subject);
        // The condition is read before the first frame, so one that already holds costs no time.
        // It is also tested after the last frame before the timeout is looked at, so coming true
        // on that frame still passes.
        while (!holds(wait.condition, reading)) {
            if (now() + kTimeSlack >= giveUp) {
                throw StepFailed{fmt::format("timed out after {} s waiting for {}; saw {}",
                                             formatValue(wait.timeout), wait.condition.text(),
                                             format(reading))};
            }
            frame();
            reading = read(wait.condition.subject);
        }
    }

    void perform(const ScriptStep&, const Click& click) { check(clickButton(*rt_, click.path)); }

    void perform(const ScriptStep&, const InputAction& input) {
        using A = InputAction::Action;
        // Press only puts the control down and leaves it down for later steps; Release only lets
        // it go. Tap is down, one frame, up; Hold is down, the given seconds, up. The frames in
        // between let the game see the control down.
        if (input.action != A::Release) check(setInput(*rt_, input.device, input.name, true));
        if (input.action == A::Hold) runUntilTime(now() + input.seconds);
        if (input.action == A::Tap) frame();
        if (input.action != A::Press) check(setInput(*rt_, input.device, input.name, false));
    }

    void perform(const ScriptStep&, const Send& send) {
        GameObject& target = requireActive(send.path);
        Value argument = send.argument;
        if (send.objectArgument) {
            // Only the target has to be active; an object passed as the argument may be inactive.
            GameObject* object = findScriptObject(*rt_, *send.objectArgument);
            if (!object)
                throw StepFailed{fmt::format("no object named \"{}\"", *send.objectArgument)};
            argument = Ref<GameObject>(object);
        }
        // A message nobody receives is a failure, so a mistyped name does not pass unnoticed.
        if (rt_->sendMessage(target, send.message, argument) == 0) {
            throw StepFailed{fmt::format("nothing on {} handles {}", target.path(), send.message)};
        }
    }

    void perform(const ScriptStep&, const SetPref& set) { rt_->prefs().write(set.key, set.value); }

    void perform(const ScriptStep&, const DeletePref& del) { rt_->prefs().remove(del.key); }

    void perform(const ScriptStep&, const SetField& set) {
        std::string problem;
        Component* component = componentOf(set.field, problem);
        // componentOf() fills in the problem whenever it returns null, so the dereference below is
        // reached only with a component.
        check(problem);
        const std::string wrong = writeScriptField(
            *rt_, *component, *component->type().field(set.field.field), set.value);
        if (!wrong.empty()) throw StepFailed{set.field.component + "." + wrong};
    }

    void perform(const ScriptStep&, const Relaunch&) {
        if (!settings_.relaunch) throw StepFailed{"this run cannot relaunch the game"};
        // Read while the old clock still exists. It already includes earlier launches: after
        // relaunches at 12 s and then 3 s later, the new base is 15 s, and now() continues from
        // there.
        const double quitAt = now();
        // The old runtime is gone once this returns, whatever became of the new start.
        Relaunched next = settings_.relaunch(memory_);
        // Switched before the problem is looked at, because the failure is logged through rt_ and
        // the destructor uses it too.
        rt_ = &next.runtime;
        launchedAt_ = quitAt;
        if (!next.problem.empty())
            throw StepFailed{"the game did not start again: " + next.problem};
    }

    void perform(const ScriptStep&, const Expect& expect) {
        // One reading, no waiting; a condition that needs time to come true belongs in a
        // WaitUntil.
        const Reading reading = read(expect.condition.subject);
        if (!holds(expect.condition, reading)) {
            throw StepFailed{
                fmt::format("expected {}; saw {}", expect.condition.text(), format(reading))};
        }
    }

    void perform(const ScriptStep& step, const Screenshot& shot) {
        if (!settings_.screenshot) {
            // Without a screenshot hook the step still passes, so the same script can run with no
            // window.
            say(step, "no window: " + shot.file + " not saved");
            return;
        }
        check(settings_.screenshot(*rt_, shot.file));
    }

    // The nested script shares this session: its clock, limits, remembered events and game.
    void perform(const ScriptStep&, const Play& play) { runSteps(*play.script); }

    // Drives until the last waypoint is reached or a level outcome flag is set; later lines wait.
    void perform(const ScriptStep&, const Drive& drive) {
        DriverSettings settings;
        // Kilometres per hour to metres per second: 36 becomes 10.
        settings.speed = static_cast<float>(drive.speedKmh / 3.6);
        settings.timeoutSeconds = static_cast<float>(drive.timeout);
        RouteDriver driver(*rt_, routeOf(drive), settings);
        for (;;) {
            // Tested before the controls are set each frame, so the driver does not steer on after
            // the level has ended.
            if (const char* flag = outcomeFlag()) {
                driver.letGo();
                rt_->log().event("drive", fmt::format("stopped: the level's {} is set", flag));
                return;
            }
            // Sets the controls that the frame() below then plays. If that frame throws, the
            // driver's destructor lets go of what it holds.
            const RouteDriver::State state = driver.beforeFrame();
            if (state == RouteDriver::State::Done) return;
            if (state == RouteDriver::State::Failed) throw StepFailed{driver.problem()};
            frame();
        }
    }

    // The waypoints a drive line names: the children of its path in sibling order, or the
    // object itself.
    std::vector<Waypoint> routeOf(const Drive& drive) {
        GameObject* o = findScriptObject(*rt_, drive.path);
        const bool route = drive.target == Drive::Target::Route;
        const char* wanted = route ? "an active route object whose children are its waypoints"
                                   : "an active object to drive to";
        if (!o)
            throw StepFailed{
                fmt::format("expected {}; there is no object named \"{}\"", wanted, drive.path)};
        if (!o->activeInHierarchy())
            throw StepFailed{fmt::format("expected {}; {} is inactive", wanted, o->path())};
        if (!route) return {{o->name(), o->transform().position()}};
        std::vector<Waypoint> waypoints;
        // World positions are copied once as the drive starts, so a waypoint that moves later is
        // not followed. Inactive children count too.
        for (const Transform* child : o->transform().children())
            waypoints.push_back({child->gameObject().name(), child->position()});
        // RouteDriver indexes its route from the first waypoint on, so an empty one must not reach
        // it.
        if (waypoints.empty())
            throw StepFailed{fmt::format("expected {}; {} has no children", wanted, o->path())};
        return waypoints;
    }

    // The level controller's outcome flag that is set, if any; outside a level there is none.
    const char* outcomeFlag() const {
        const GameObject* canvas = rt_->find("GameCanvas");
        const auto* menu = canvas ? canvas->getComponent<PauseResumeMenu>() : nullptr;
        if (!menu) return nullptr;
        // With both flags set, GameFinished is the one reported.
        if (menu->GameFinished) return "GameFinished";
        if (menu->GameFailed) return "GameFailed";
        return nullptr;
    }

    void perform(const ScriptStep& step, const Print& print) {
        // A subject that cannot be read prints its reason and the script goes on.
        say(step, fmt::format("{} = {}", print.subject.text(), format(read(print.subject))));
    }

    static void check(const std::string& problem) {
        if (!problem.empty()) throw StepFailed{problem};
    }

    GameObject& requireActive(const std::string& path) {
        GameObject* object = findScriptObject(*rt_, path);
        if (!object) throw StepFailed{fmt::format("no object named \"{}\"", path)};
        if (!object->activeInHierarchy())
            throw StepFailed{fmt::format("{} is inactive", object->path())};
        return *object;
    }

    Reading read(const Subject& s) {
        using K = Subject::Kind;
        switch (s.kind) {
            case K::Field:
                return readField(s);
            case K::Pref:
                return readPref(s.path);
            case K::Active:
            case K::ActiveSelf:
            case K::Position:
            case K::Rotation:
            case K::LocalPosition:
            case K::LocalRotation:
            case K::LocalScale:
                return readObject(s);
            case K::Exists:
                // Absence is a value here, not a missing reading, so a script can expect an object
                // not to exist.
                return {findScriptObject(*rt_, s.path) != nullptr, {}};
            case K::Scene:
                return {rt_->scenes().activeSceneName(), {}};
            case K::BuildIndex:
                return {rt_->scenes().activeBuildIndex(), {}};
            case K::Time:
                return {rt_->clock().time(), {}};
            case K::TimeScale:
                return {rt_->clock().timeScale(), {}};
            case K::Frame:
                return {rt_->clock().frameCount(), {}};
            case K::Errors:
                return {memory_.errors, {}};
            case K::Logged:
                return {memory_.count(s.path) > 0, {}};
            case K::TimesLogged:
                return {memory_.count(s.path), {}};
        }
        // Reached only by a kind without a case above; it reads as null.
        return {};
    }

    Reading readPref(const std::string& key) {
        const auto stored = rt_->prefs().read(key);
        if (!stored) return {nullptr, {}, true};
        return {std::visit([](auto v) { return nlohmann::json(v); }, *stored), {}};
    }

    Reading readObject(const Subject& s) {
        const GameObject* o = findScriptObject(*rt_, s.path);
        if (!o) return {nullptr, fmt::format("no object named \"{}\"", s.path)};
        switch (s.kind) {
            case Subject::Kind::Active:
                return {o->activeInHierarchy(), {}};
            case Subject::Kind::ActiveSelf:
                return {o->activeSelf(), {}};
            case Subject::Kind::Position:
                return {vectorValue(o->transform().position()), {}};
            case Subject::Kind::LocalPosition:
                return {vectorValue(o->transform().localPosition()), {}};
            case Subject::Kind::LocalRotation:
                return {vectorValue(o->transform().localEulerAngles()), {}};
            case Subject::Kind::LocalScale:
                return {vectorValue(o->transform().localScale()), {}};
            default:
                // Rotation, the one kind read() sends here that has no case of its own.
                return {vectorValue(o->transform().eulerAngles()), {}};
        }
    }

    // The component a field subject names; `problem` says why there is none.
    Component* componentOf(const Subject& s, std::string& problem) {
        const GameObject* o = findScriptObject(*rt_, s.path);
        if (!o) {
            problem = fmt::format("no object named \"{}\"", s.path);
            return nullptr;
        }
        const ComponentType* type = ComponentRegistry::instance().find(s.component);
        Component* c = type ? o->getComponent(*type) : nullptr;
        // A component type the registry does not know and one the object lacks give the same text.
        if (!c) problem = fmt::format("{} has no {}", o->path(), s.component);
        return c;
    }

    Reading readField(const Subject& s) {
        std::string problem;
        const Component* c = componentOf(s, problem);
        if (!c) return {nullptr, problem};
        // The field's write() puts its value out as JSON; the component is not changed.
        nlohmann::json value = c->type().field(s.field)->write(*c);
        // Each index goes one level deeper: [2][0] takes item 2, then item 0 of that. A step into
        // something that is no list, or past its end, makes the reading missing.
        for (std::size_t i : s.indexes) {
            if (!value.is_array() || i >= value.size()) {
                return {nullptr, fmt::format("{}.{} has no item [{}]", s.component, s.field, i)};
            }
            // The item is copied out first, since it lives inside the value being replaced.
            value = nlohmann::json(value[i]);
        }
        return {value, {}};
    }

    Runtime* rt_;  // the running game's; a relaunch replaces it
    Settings settings_;
    EventMemory memory_;
    // Not reset by a relaunch, so the frame limit covers the whole run.
    long framesRun_ = 0;
    double launchedAt_ = 0;  // real time into the run when the running game started
};

PlaytestRunner::PlaytestRunner(Runtime& runtime, Settings settings)
    : session_(std::make_unique<Session>(runtime, std::move(settings))) {}

// Defaulted here, where Session is complete, as deleting it through the unique_ptr requires.
PlaytestRunner::~PlaytestRunner() = default;

std::optional<PlaytestFailure> PlaytestRunner::run(const PlaytestScript& script) {
    // The session outlives the call, so a second run() goes on with the same frame count and
    // remembered events.
    return session_->run(script);
}

}  // namespace offroad
