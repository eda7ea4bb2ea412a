#include "app/PlaytestScript.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <fstream>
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
            Token token{"", true};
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
            tokens.push_back(std::move(token));
        } else {
            const std::size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                ++i;
            tokens.push_back({std::string(line.substr(start, i - start)), false});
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
    Words w({{text, false}});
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
        const auto index =
            close == std::string_view::npos ? std::nullopt : toWhole(rest.substr(1, close - 1));
        if (rest.front() != '[' || !index || *index < 0) {
            throw LineError{fmt::format("expected [INDEX] after the field name in \"{}\"", ref)};
        }
        s.indexes.push_back(static_cast<std::size_t>(*index));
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
    if (kw == "scene") return plain(K::Scene);
    if (kw == "buildIndex") return plain(K::BuildIndex);
    if (kw == "time") return plain(K::Time);
    if (kw == "timescale") return plain(K::TimeScale);
    if (kw == "frame") return plain(K::Frame);
    if (kw == "errors") return plain(K::Errors);
    throw LineError{
        fmt::format("unknown value \"{}\"; expected field, pref, active, activeSelf, position, "
                    "rotation, scene, "
                    "buildIndex, time, timescale, frame, errors or logged",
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

// An expected value: a quoted text, a JSON literal (3, 0.5, true, null, [1, 2]), a bare word
// (a text) or numbers separated by spaces (a vector).
nlohmann::json parseExpected(const std::vector<Token>& tokens) {
    if (tokens.empty()) throw LineError{"expected a value to compare with"};
    if (tokens.size() == 1 && tokens[0].quoted) return tokens[0].text;
    std::string joined;
    for (const Token& t : tokens)
        joined += (joined.empty() ? "" : " ") + t.text;
    nlohmann::json literal = nlohmann::json::parse(joined, nullptr, false);
    if (!literal.is_discarded()) return literal;
    if (tokens.size() == 1) return tokens[0].text;
    nlohmann::json vector = nlohmann::json::array();
    for (const Token& t : tokens) {
        const auto n = toNumber(t.text);
        if (!n || t.quoted) {
            throw LineError{fmt::format(
                "expected one value or numbers separated by spaces, got \"{}\"", joined)};
        }
        vector.push_back(*n);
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

ScriptCommand parsePrefCommand(Words& w, bool set) {
    if (!w.accept("pref"))
        throw LineError{fmt::format("expected \"{} pref KEY\"", set ? "set" : "delete")};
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
    if (verb == "set") return parsePrefCommand(w, true);
    if (verb == "delete") return parsePrefCommand(w, false);
    if (verb == "click") {
        Click click{w.next("the object path of a button")};
        w.finish();
        return click;
    }
    if (verb == "expect") return Expect{parseCondition(w)};
    if (verb == "print") {
        Print print{parseSubject(w)};
        w.finish();
        return print;
    }
    throw LineError{
        fmt::format("unknown command \"{}\"; expected wait, click, press, release, hold, tap, "
                    "send, set, delete, "
                    "expect or print",
                    verb)};
}

std::optional<ScriptStep> parseLine(std::string_view line, int number) {
    std::vector<Token> tokens = tokenize(line);
    if (tokens.empty()) return std::nullopt;
    ScriptStep step;
    step.line = number;
    for (const Token& t : tokens) {
        step.source += (step.source.empty() ? "" : " ") + (t.quoted ? quoted(t.text) : t.text);
    }
    Words w(std::move(tokens));
    if (w.accept("at")) step.at = w.seconds("a time");
    step.command = parseCommand(w);
    return step;
}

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
    PlaytestScript script{fileName, {}};
    std::vector<std::string> problems;
    std::istringstream in{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        try {
            if (auto step = parseLine(line, number)) script.steps.push_back(std::move(*step));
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
