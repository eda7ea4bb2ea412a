#include "app/PlaytestScript.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "app/NumberText.h"
#include "app/PreferencesOptions.h"
#include "engine/scene/ComponentType.h"

namespace offroad {

namespace {

// Thrown while reading one line; the caller adds the file and line.
struct LineError {
    std::string reason;
};

struct Token {
    std::string text;
    bool quoted = false;
    std::string_view written;  // as it stands in the line, quotes and escapes included
};

// Splits a line into words and "quoted texts" (with \" and \\ inside); '#' at the start of a
// word begins a comment.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            const std::size_t start = i;
            Token token{"", true, {}};
            ++i;
            bool closed = false;
            while (i < line.size() && !closed) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    token.text += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                } else {
                    token.text += line[i++];
                }
            }
            if (!closed) throw LineError{"a quoted text is not closed"};
            token.written = line.substr(start, i - start);
            tokens.push_back(std::move(token));
        } else {
            const std::size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                ++i;
            const std::string_view word = line.substr(start, i - start);
            tokens.push_back({std::string(word), false, word});
        }
    }
    return tokens;
}

std::optional<double> toNumber(std::string_view text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<long> toWhole(std::string_view text) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Runs a number parser, turning its complaint into this line's problem.
template <class Parse>
auto numberOrProblem(Parse parse, const std::string& text) {
    try {
        return parse(text);
    } catch (const std::invalid_argument& e) {
        throw LineError{e.what()};
    }
}

// Walks the words of one line.
class Words {
  public:
    explicit Words(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    bool atEnd() const { return pos_ == tokens_.size(); }
    std::size_t left() const { return tokens_.size() - pos_; }
    const Token& peek() const { return tokens_[pos_]; }

    const Token& nextToken(std::string_view what) {
        if (atEnd()) throw LineError{fmt::format("expected {}", what)};
        return tokens_[pos_++];
    }
    std::string next(std::string_view what) { return nextToken(what).text; }

    bool accept(std::string_view keyword) {
        if (atEnd() || peek().quoted || peek().text != keyword) return false;
        ++pos_;
        return true;
    }

    double seconds(std::string_view what) {
        const std::string text = next(what);
        const bool suffixed = text.size() > 1 && text.back() == 's';
        const auto value =
            toNumber(suffixed ? std::string_view(text).substr(0, text.size() - 1) : text);
        if (!value || *value < 0) {
            throw LineError{
                fmt::format("expected {} as seconds (\"2\", \"1.5s\"), got \"{}\"", what, text)};
        }
        return *value;
    }

    // Takes "KEYWORD VALUE" off the end of the line, if it is there.
    std::optional<std::string> takeTrailing(std::string_view keyword) {
        if (left() < 2) return std::nullopt;
        const Token& word = tokens_[tokens_.size() - 2];
        if (word.quoted || word.text != keyword) return std::nullopt;
        std::string value = tokens_.back().text;
        tokens_.resize(tokens_.size() - 2);
        return value;
    }

    std::vector<Token> rest() {
        std::vector<Token> out(tokens_.begin() + static_cast<long>(pos_), tokens_.end());
        pos_ = tokens_.size();
        return out;
    }

    void finish() {
        if (!atEnd()) throw LineError{fmt::format("unexpected \"{}\"", peek().text)};
    }

  private:
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
};

double asSeconds(const std::string& text, std::string_view what) {
    Words w({{text, false, text}});
    return w.seconds(what);
}

// "GameCanvas/Panel:PauseResumeMenu.GameFinished[2]": checked against the registered types, so a
// misspelt name fails before the run starts.
Subject fieldSubject(const std::string& ref) {
    Subject s;
    s.kind = Subject::Kind::Field;
    const auto colon = ref.find(':');
    const auto dot = ref.find('.', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || colon == 0 || dot == std::string::npos) {
        throw LineError{fmt::format("expected a field as OBJECT:Component.Field, got \"{}\"", ref)};
    }
    s.path = ref.substr(0, colon);
    s.component = ref.substr(colon + 1, dot - colon - 1);
    std::string_view rest = std::string_view(ref).substr(dot + 1);
    const auto bracket = rest.find('[');
    s.field = std::string(rest.substr(0, bracket));
    for (rest = bracket == std::string_view::npos ? "" : rest.substr(bracket); !rest.empty();) {
        const auto close = rest.find(']');
        const long index =
            close == std::string_view::npos ? -1 : toWhole(rest.substr(1, close - 1)).value_or(-1);
        if (rest.front() != '[' || index < 0) {
            throw LineError{fmt::format("expected [INDEX] after the field name in \"{}\"", ref)};
        }
        s.indexes.push_back(static_cast<std::size_t>(index));
        rest = rest.substr(close + 1);
    }
    const ComponentType* type = ComponentRegistry::instance().find(s.component);
    if (!type) throw LineError{fmt::format("no component type named \"{}\"", s.component)};
    if (!type->field(s.field)) {
        throw LineError{fmt::format("{} has no field \"{}\"", s.component, s.field)};
    }
    return s;
}

Subject parseSubject(Words& w) {
    const Token& word = w.nextToken("a value to read (field, pref, active, position, scene...)");
    const std::string& kw = word.text;
    using K = Subject::Kind;
    auto withPath = [&](K kind, std::string_view what) {
        Subject s;
        s.kind = kind;
        s.path = w.next(what);
        return s;
    };
    auto plain = [](K kind) {
        Subject s;
        s.kind = kind;
        return s;
    };
    if (word.quoted) throw LineError{fmt::format("expected a value to read, got \"{}\"", kw)};
    if (kw == "field") return fieldSubject(w.next("a field as OBJECT:Component.Field"));
    if (kw.find(':') != std::string::npos) return fieldSubject(kw);
    if (kw == "pref") return withPath(K::Pref, "a preferences key");
    if (kw == "active") return withPath(K::Active, "an object path");
    if (kw == "activeSelf") return withPath(K::ActiveSelf, "an object path");
    if (kw == "position") return withPath(K::Position, "an object path");
    if (kw == "rotation") return withPath(K::Rotation, "an object path");
    if (kw == "logged") return withPath(K::Logged, "a text to look for");
    if (kw == "timesLogged") return withPath(K::TimesLogged, "a text to look for");
    if (kw == "exists") return withPath(K::Exists, "an object path");
    if (kw == "scene") return plain(K::Scene);
    if (kw == "buildIndex") return plain(K::BuildIndex);
    if (kw == "time") return plain(K::Time);
    if (kw == "timescale") return plain(K::TimeScale);
    if (kw == "frame") return plain(K::Frame);
    if (kw == "errors") return plain(K::Errors);
    throw LineError{
        fmt::format("unknown value \"{}\"; expected field, pref, active, activeSelf, exists, "
                    "position, rotation, scene, buildIndex, time, timescale, frame, errors, "
                    "logged or timesLogged",
                    kw)};
}

std::optional<Compare> toCompare(const Token& token) {
    if (token.quoted) return std::nullopt;
    static const std::pair<std::string_view, Compare> kCompares[] = {
        {"==", Compare::Equal},       {"!=", Compare::NotEqual}, {"<", Compare::Less},
        {"<=", Compare::LessOrEqual}, {">", Compare::Greater},   {">=", Compare::GreaterOrEqual},
        {"~", Compare::Near},
    };
    for (const auto& [text, compare] : kCompares) {
        if (token.text == text) return compare;
    }
    return std::nullopt;
}

// The stretch of the line that consecutive tokens of it cover, as written.
std::string_view writtenSpan(const std::vector<Token>& tokens) {
    const char* begin = tokens.front().written.data();
    const std::string_view last = tokens.back().written;
    return {begin, static_cast<std::size_t>(last.data() + last.size() - begin)};
}

// An expected value: a quoted text, a JSON literal (3, 0.5, true, null, [1, 2],
// [{"target": "Canvas"}]) as the line writes it, a bare word (a text) or numbers separated by
// spaces (a vector).
nlohmann::json parseExpected(const std::vector<Token>& tokens) {
    if (tokens.empty()) throw LineError{"expected a value to compare with"};
    if (tokens.size() == 1 && tokens[0].quoted) return tokens[0].text;
    const std::string_view written = writtenSpan(tokens);
    nlohmann::json literal = nlohmann::json::parse(written, nullptr, false);
    if (!literal.is_discarded()) return literal;
    if (tokens.size() == 1) return tokens[0].text;
    nlohmann::json vector = nlohmann::json::array();
    for (const Token& t : tokens) {
        const auto n = toNumber(t.text);
        if (!n || t.quoted) {
            throw LineError{fmt::format(
                "expected one value or numbers separated by spaces, got \"{}\"", written)};
        }
        // Whole numbers stay whole, so the numbers can fill a list of integers too.
        if (const auto whole = toWhole(t.text)) {
            vector.push_back(*whole);
        } else {
            vector.push_back(*n);
        }
    }
    return vector;
}

Condition parseCondition(Words& w) {
    Condition c;
    c.subject = parseSubject(w);
    if (w.atEnd()) {
        c.expected = true;
        return c;
    }
    if (auto compare = toCompare(w.peek())) {
        w.nextToken("");
        c.compare = *compare;
    }
    if (c.compare == Compare::Near) {
        constexpr double kDefaultTolerance = 0.01;
        const auto tolerance = w.takeTrailing("tolerance");
        c.tolerance = kDefaultTolerance;
        if (tolerance) {
            const auto n = toNumber(*tolerance);
            if (!n || *n < 0)
                throw LineError{
                    fmt::format("expected a tolerance from 0 up, got \"{}\"", *tolerance)};
            c.tolerance = *n;
        }
    }
    c.expected = parseExpected(w.rest());
    const bool ordering = c.compare == Compare::Less || c.compare == Compare::LessOrEqual ||
                          c.compare == Compare::Greater || c.compare == Compare::GreaterOrEqual;
    if (ordering && !c.expected.is_number()) {
        throw LineError{fmt::format("{} compares numbers, not {}", toString(c.compare),
                                    formatValue(c.expected))};
    }
    return c;
}

InputAction::Device parseDevice(Words& w, std::string& name) {
    if (w.accept("key")) {
        name = w.next("a key name");
        return InputAction::Device::Key;
    }
    if (w.accept("control")) {
        name = w.next("the object path of a HUD control");
        return InputAction::Device::Control;
    }
    throw LineError{"expected \"key NAME\" or \"control PATH\""};
}

ScriptCommand parseInput(Words& w, InputAction::Action action) {
    InputAction input;
    input.action = action;
    input.device = parseDevice(w, input.name);
    if (action == InputAction::Action::Hold) input.seconds = w.seconds("how long to hold");
    w.finish();
    return input;
}

ScriptCommand parseWait(Words& w) {
    if (w.accept("until")) {
        WaitUntil wait;
        if (auto timeout = w.takeTrailing("timeout"))
            wait.timeout = asSeconds(*timeout, "a timeout");
        wait.condition = parseCondition(w);
        return wait;
    }
    const std::string amount = w.next("how long to wait: SECONDS, N frames or until CONDITION");
    WaitTime wait;
    if (w.accept("frames") || w.accept("frame")) {
        const auto frames = toWhole(amount);
        if (!frames || *frames < 1)
            throw LineError{fmt::format("expected a frame count from 1 up, got \"{}\"", amount)};
        wait.frames = *frames;
    } else {
        wait.seconds = asSeconds(amount, "how long to wait");
    }
    w.finish();
    return wait;
}

Value parseArgument(Words& w, std::optional<std::string>& objectPath) {
    if (w.atEnd()) return {};
    const std::string type = w.next("an argument type");
    Value value;
    if (type == "int") {
        value = numberOrProblem(parseWholeNumber, w.next("a whole number"));
    } else if (type == "float") {
        value = numberOrProblem(parseNumber, w.next("a number"));
    } else if (type == "bool") {
        const std::string text = w.next("true or false");
        if (text != "true" && text != "false")
            throw LineError{fmt::format("expected true or false, got \"{}\"", text)};
        value = text == "true";
    } else if (type == "text") {
        value = w.next("a text");
    } else if (type == "vector") {
        Vec3 v;
        for (int i = 0; i < 3; ++i)
            v[i] = numberOrProblem(parseNumber, w.next("three numbers"));
        value = v;
    } else if (type == "object") {
        objectPath = w.next("an object path");
    } else {
        throw LineError{fmt::format(
            "unknown argument type \"{}\"; expected int, float, bool, text, vector or object",
            type)};
    }
    w.finish();
    return value;
}

ScriptCommand parseSend(Words& w) {
    Send send;
    send.path = w.next("the object path to send to");
    send.message = w.next("a message name");
    send.argument = parseArgument(w, send.objectArgument);
    return send;
}

// "set field PATH:Component.Field VALUE": the value as an expected value is written, so a bare
// object path is a text, which is what a reference field reads.
ScriptCommand parseSetField(Words& w) {
    SetField set{fieldSubject(w.next("a field as OBJECT:Component.Field")), {}};
    if (!set.field.indexes.empty()) {
        throw LineError{fmt::format("set field writes a whole field; leave out the [INDEX] in {}",
                                    set.field.text())};
    }
    if (w.atEnd()) throw LineError{"expected a value to write"};
    set.value = parseExpected(w.rest());
    return set;
}

ScriptCommand parsePrefCommand(Words& w, bool set) {
    if (!w.accept("pref")) {
        throw LineError{set ? "expected \"set pref KEY\" or \"set field OBJECT:Component.Field\""
                            : "expected \"delete pref KEY\""};
    }
    const std::string key = w.next("a preferences key");
    if (!set) {
        w.finish();
        return DeletePref{key};
    }
    const std::string type = w.next("int or float");
    const std::string text = w.next("a value");
    w.finish();
    return SetPref{
        key,
        numberOrProblem([&](const std::string& t) { return parsePreferenceValue(type, t); }, text)};
}

ScriptCommand parseCommand(Words& w) {
    const std::string verb = w.next("a command");
    using A = InputAction::Action;
    if (verb == "wait") return parseWait(w);
    if (verb == "press") return parseInput(w, A::Press);
    if (verb == "release") return parseInput(w, A::Release);
    if (verb == "hold") return parseInput(w, A::Hold);
    if (verb == "tap") return parseInput(w, A::Tap);
    if (verb == "send") return parseSend(w);
    if (verb == "set") return w.accept("field") ? parseSetField(w) : parsePrefCommand(w, true);
    if (verb == "delete") return parsePrefCommand(w, false);
    if (verb == "click") {
        Click click{w.next("the object path of a button")};
        w.finish();
        return click;
    }
    if (verb == "relaunch") {
        w.finish();
        return Relaunch{};
    }
    if (verb == "expect") return Expect{parseCondition(w)};
    if (verb == "screenshot") {
        Screenshot shot{w.next("a PNG file to save the picture in")};
        w.finish();
        return shot;
    }
    if (verb == "print") {
        Print print{parseSubject(w)};
        w.finish();
        return print;
    }
    throw LineError{
        fmt::format("unknown command \"{}\"; expected wait, click, press, release, hold, tap, "
                    "send, set, delete, relaunch, expect, print or screenshot",
                    verb)};
}

// The words of a line as the event log shows them: quoted texts quoted again.
std::string sourceOf(const std::vector<Token>& tokens) {
    std::string source;
    for (const Token& t : tokens)
        source += (source.empty() ? "" : " ") + (t.quoted ? quoted(t.text) : t.text);
    return source;
}

std::optional<ScriptStep> parseLine(std::string_view line, int number) {
    std::vector<Token> tokens = tokenize(line);
    if (tokens.empty()) return std::nullopt;
    ScriptStep step;
    step.line = number;
    step.source = sourceOf(tokens);
    Words w(std::move(tokens));
    if (w.accept("at")) step.at = w.seconds("a time");
    step.command = parseCommand(w);
    return step;
}

// The text after "#!" when the line is a run-options line.
std::optional<std::string_view> conditionsLine(std::string_view line) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line.substr(start, 2) != "#!") return std::nullopt;
    return line.substr(start + 2);
}

// The "#!" lines of a script, read one by one with the command line's own checks.
class ConditionLines {
  public:
    explicit ConditionLines(PlaytestScript& script) : script_(script) {}

    void read(std::string_view text, int number) {
        if (!script_.steps.empty()) {
            throw LineError{
                "run options (#!) go at the top of the script, before its first command"};
        }
        const std::vector<Token> tokens = tokenize(text);
        if (tokens.empty()) throw LineError{"expected run options after #! (--language Turkish)"};
        RunConditions line;
        CLI::App app;
        app.set_help_flag();
        line.addOptions(app);
        std::vector<std::string> args;
        for (const Token& t : tokens) {
            if (!t.quoted && t.text.starts_with("-")) refuseForeign(app, t.text);
            args.push_back(t.text);
        }
        std::reverse(args.begin(), args.end());
        try {
            app.parse(args);
        } catch (const CLI::ParseError& e) {
            throw LineError{e.what()};
        }
        for (const CLI::Option* option : app.get_options()) {
            if (option->count() == 0) continue;
            const auto [at, added] = setOn_.emplace(option->get_name(), number);
            if (!added)
                throw LineError{fmt::format("{} is set on line {} already", at->first, at->second)};
        }
        script_.conditions.fillFrom(line);
        const std::string source = sourceOf(tokens);
        script_.conditionsSource += (script_.conditionsSource.empty() ? "" : " ") + source;
    }

  private:
    // The store, the content and the start belong to whoever runs the script; a script says
    // only what the game plays on.
    static void refuseForeign(const CLI::App& app, const std::string& word) {
        const std::string name = word.substr(0, word.find('='));
        if (app.get_option_no_throw(name)) return;
        std::vector<std::string> allowed;
        for (const CLI::Option* option : app.get_options())
            allowed.push_back(option->get_name());
        throw LineError{fmt::format("{} cannot be set by a script; #! lines set only {}", name,
                                    fmt::join(allowed, ", "))};
    }

    PlaytestScript& script_;
    std::map<std::string, int, std::less<>> setOn_;  // option -> the line that set it
};

// Written back as a script writes it: a vector as numbers separated by spaces.
std::string formatExpected(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_array() && !value.empty() && value[0].is_number()) {
        std::string out;
        for (const auto& v : value)
            out += (out.empty() ? "" : " ") + formatValue(v);
        return out;
    }
    return formatValue(value);
}

}  // namespace

void RunConditions::addOptions(CLI::App& command) {
    // CLI11's own positive-number check spells out the whole range of a double when it fails.
    const CLI::Validator positiveSeconds(
        [](std::string& text) {
            const auto seconds = toNumber(text);
            return seconds && *seconds > 0 ? std::string()
                                           : "expected seconds above 0, got \"" + text + "\"";
        },
        "SECONDS");
    device.addOptions(command);
    command.add_option("--frame-time", frameTime, "Real seconds a frame takes (default 1/60)")
        ->check(positiveSeconds);
    command.add_option("--seed", seed, "Seed of the game's random numbers (default 1)");
}

void RunConditions::fillFrom(const RunConditions& other) {
    auto fill = [](auto& mine, const auto& theirs) {
        if (!mine) mine = theirs;
    };
    fill(device.memoryMB, other.device.memoryMB);
    fill(device.graphicsMemoryMB, other.device.graphicsMemoryMB);
    fill(device.cores, other.device.cores);
    fill(device.language, other.device.language);
    fill(device.screen, other.device.screen);
    fill(frameTime, other.frameTime);
    fill(seed, other.seed);
}

ScriptError::ScriptError(std::vector<std::string> problems)
    : std::runtime_error(fmt::format("{}", fmt::join(problems, "\n"))),
      problems_(std::move(problems)) {}

std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string formatValue(const nlohmann::json& value) {
    if (value.is_number_float()) {
        const double n = value.get<double>();
        if (std::floor(n) == n && std::abs(n) < 1e15)
            return fmt::format("{}", static_cast<long long>(n));
        return fmt::format("{}", static_cast<float>(n));
    }
    if (value.is_array()) {
        std::string out;
        for (const auto& v : value)
            out += (out.empty() ? "" : ", ") + formatValue(v);
        return "[" + out + "]";
    }
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string_view toString(Compare compare) {
    switch (compare) {
        case Compare::Equal:
            return "==";
        case Compare::NotEqual:
            return "!=";
        case Compare::Less:
            return "<";
        case Compare::LessOrEqual:
            return "<=";
        case Compare::Greater:
            return ">";
        case Compare::GreaterOrEqual:
            return ">=";
        case Compare::Near:
            return "~";
    }
    return "==";
}

std::string Subject::text() const {
    using K = Kind;
    switch (kind) {
        case K::Field: {
            std::string out = fmt::format("field {}:{}.{}", path, component, field);
            for (std::size_t i : indexes)
                out += fmt::format("[{}]", i);
            return out;
        }
        case K::Pref:
            return "pref " + path;
        case K::Active:
            return "active " + path;
        case K::ActiveSelf:
            return "activeSelf " + path;
        case K::Position:
            return "position " + path;
        case K::Rotation:
            return "rotation " + path;
        case K::Logged:
            return "logged " + quoted(path);
        case K::TimesLogged:
            return "timesLogged " + quoted(path);
        case K::Exists:
            return "exists " + path;
        case K::Scene:
            return "scene";
        case K::BuildIndex:
            return "buildIndex";
        case K::Time:
            return "time";
        case K::TimeScale:
            return "timescale";
        case K::Frame:
            return "frame";
        case K::Errors:
            return "errors";
    }
    return "?";
}

std::string Condition::text() const {
    std::string out =
        fmt::format("{} {} {}", subject.text(), toString(compare), formatExpected(expected));
    if (compare == Compare::Near) out += fmt::format(" tolerance {}", tolerance);
    return out;
}

PlaytestScript parsePlaytest(std::string_view text, const std::string& fileName) {
    PlaytestScript script{fileName, {}, {}, {}};
    ConditionLines conditions(script);
    std::vector<std::string> problems;
    std::istringstream in{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        try {
            if (auto options = conditionsLine(line)) {
                conditions.read(*options, number);
            } else if (auto step = parseLine(line, number)) {
                script.steps.push_back(std::move(*step));
            }
        } catch (const LineError& e) {
            problems.push_back(fmt::format("{}:{}: {}", fileName, number, e.reason));
        }
    }
    if (!problems.empty()) throw ScriptError(std::move(problems));
    return script;
}

PlaytestScript loadPlaytest(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!std::filesystem::is_regular_file(file) || !in)
        throw ScriptError({fmt::format("{}: cannot read the script", file.string())});
    std::ostringstream text;
    text << in.rdbuf();
    return parsePlaytest(text.str(), file.string());
}

}  // namespace offroad
