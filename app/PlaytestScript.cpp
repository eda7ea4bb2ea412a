/*
 * Reads the text of a playtest script into a PlaytestScript, a list of typed steps, or throws a
 * ScriptError that gathers the problems of its bad lines. A command line is cut up by tokenize,
 * wrapped in a Words cursor and handed to the parser that commandWords() pairs with its first
 * word. Parsers complain by throwing LineError, and parseScript adds the file and line. Lines that
 * start with "#!" take another way, through ConditionLines, into the script's run conditions. A
 * "play" line is parsed on the spot, so a played script's mistakes show up before anything runs.
 * The tables of commands and values also supply the help text and the spelling used in messages.
 */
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
#include "app/OptionRange.h"
#include "app/PreferencesOptions.h"
#include "engine/scene/ComponentType.h"

namespace offroad {

namespace {

// Thrown while reading one line; the caller adds the file and line.
struct LineError {
    std::string reason;
};

// One word or quoted text of a line. `text` is a copy, but `written` is a view into the line given
// to tokenize, so use it only while that line's buffer is alive and unchanged.
struct Token {
    std::string text;
    // Keeps a quoted text from being read as a keyword, an operator or a number: "3" in quotes is
    // a text, a bare 3 a number.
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
        // The cast is needed because isspace is undefined for negative char values, which the
        // bytes of UTF-8 letters can be. The "\r" that a CRLF file leaves at the end of a line
        // counts as a space here and drops out.
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#') {
            // Reached only between words, so a '#' inside a word, as in Wheel#2, stays part of it.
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
            // The span runs from the opening quote to just past the closing one, as writtenSpan
            // needs to hand a JSON literal on unchanged.
            token.written = line.substr(start, i - start);
            tokens.push_back(std::move(token));
        } else {
            const std::size_t start = i;
            // A quote inside a word does not end it. So [{"target": "Canvas"}] becomes three
            // tokens, [{"target": then the quoted Canvas then }], and parseExpected joins them
            // again through `written`.
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                ++i;
            const std::string_view word = line.substr(start, i - start);
            tokens.push_back({std::string(word), false, word});
        }
    }
    return tokens;
}

// The whole text must be a finite number. from_chars stops at the first character that does not
// fit, so "2x" is caught by comparing `end`, while "inf" and "nan" parse and are turned away by
// isfinite.
std::optional<double> toNumber(std::string_view text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Refuses "2.0" (it stops at the dot) and values too big for a long. Negative numbers pass, so
// callers check the range themselves.
std::optional<long> toWhole(std::string_view text) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Runs a number parser, turning its complaint into this line's problem.
template <class Parse>
auto numberOrProblem(Parse parse, const std::string& text) {
    // Only std::invalid_argument is translated, so a parser passed in here has to report bad text
    // with that type to get a file and line in the message.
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

    // pos_ counts the words already read and never passes the end, so equality is enough.
    bool atEnd() const { return pos_ == tokens_.size(); }
    std::size_t left() const { return tokens_.size() - pos_; }
    // Call only when atEnd() is false; the index is not checked.
    const Token& peek() const { return tokens_[pos_]; }

    // `what` finishes the sentence "expected ..." when the line has run out. The returned
    // reference stays good while further words are read, because reading only moves pos_;
    // takeTrailing() is what changes the vector.
    const Token& nextToken(std::string_view what) {
        if (atEnd()) throw LineError{fmt::format("expected {}", what)};
        return tokens_[pos_++];
    }
    std::string next(std::string_view what) { return nextToken(what).text; }

    // Moves on only when the word matches, so callers can try one keyword after another. A quoted
    // word never matches, which lets an object or text be spelt like a keyword.
    bool accept(std::string_view keyword) {
        if (atEnd() || peek().quoted || peek().text != keyword) return false;
        ++pos_;
        return true;
    }

    // Takes a plain number or one with an "s" behind it: "1.5s" loses its last letter and gives
    // 1.5. Negative times are refused, zero is allowed.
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
        // Both words must still be unread, or the cut below would remove words that were already
        // used and leave pos_ beyond the end.
        if (left() < 2) return std::nullopt;
        const Token& word = tokens_[tokens_.size() - 2];
        if (word.quoted || word.text != keyword) return std::nullopt;
        std::string value = tokens_.back().text;
        // Cutting the pair off keeps it out of rest(): "1 2 3 tolerance 0.5" leaves 1 2 3 for the
        // expected value.
        tokens_.resize(tokens_.size() - 2);
        return value;
    }

    // Marks the words as read too, so atEnd() holds afterwards and no finish() is needed.
    std::vector<Token> rest() {
        std::vector<Token> out(tokens_.begin() + static_cast<long>(pos_), tokens_.end());
        pos_ = tokens_.size();
        return out;
    }

    // Called once a command has all it takes, so that extra words are an error and not silently
    // ignored: "click Play Now" fails on "Now", and a path with a space has to be quoted.
    void finish() {
        if (!atEnd()) throw LineError{fmt::format("unexpected \"{}\"", peek().text)};
    }

  private:
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
};

// Applies the rules of Words::seconds to a word that has already been taken off the line, such as
// a trailing timeout.
double asSeconds(const std::string& text, std::string_view what) {
    Words w({{text, false, text}});
    return w.seconds(what);
}

// "GameCanvas/Panel:PauseResumeMenu.GameFinished[2]": checked against the registered types, so a
// misspelt name fails before the run starts. Object names may hold colons of their own (a rig's
// "charrig:Hips"); a component's name never does, so the last colon is the one that counts.
Subject fieldSubject(const std::string& ref) {
    Subject s;
    s.kind = Subject::Kind::Field;
    const auto colon = ref.rfind(':');
    // Starting at the last colon skips dots in the object's path. For the example above the path
    // is GameCanvas/Panel, the component PauseResumeMenu, the field GameFinished and the indexes
    // {2}.
    const auto dot = ref.find('.', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || colon == 0 || dot == std::string::npos) {
        throw LineError{fmt::format("expected a field as OBJECT:Component.Field, got \"{}\"", ref)};
    }
    s.path = ref.substr(0, colon);
    s.component = ref.substr(colon + 1, dot - colon - 1);
    std::string_view rest = std::string_view(ref).substr(dot + 1);
    const auto bracket = rest.find('[');
    s.field = std::string(rest.substr(0, bracket));
    // Each round peels one [N] off the front, so "[1][0]" gives the indexes 1 and 0. Without a
    // bracket the loop does not run.
    for (rest = bracket == std::string_view::npos ? "" : rest.substr(bracket); !rest.empty();) {
        // A missing ']', an empty index and a negative one all end up below zero, so the check
        // below throws before close + 1 is used on a bracket that was not found.
        const auto close = rest.find(']');
        const long index =
            close == std::string_view::npos ? -1 : toWhole(rest.substr(1, close - 1)).value_or(-1);
        // The test of the first character catches stray text between brackets: in "[2]x5]" the
        // second round would otherwise read 5 as an index.
        if (rest.front() != '[' || index < 0) {
            throw LineError{fmt::format("expected [INDEX] after the field name in \"{}\"", ref)};
        }
        s.indexes.push_back(static_cast<std::size_t>(index));
        rest = rest.substr(close + 1);
    }
    // The component types must be registered before a script is parsed, or every field reference
    // in it fails here.
    const ComponentType* type = ComponentRegistry::instance().find(s.component);
    if (!type) throw LineError{fmt::format("no component type named \"{}\"", s.component)};
    if (!type->field(s.field)) {
        throw LineError{fmt::format("{} has no field \"{}\"", s.component, s.field)};
    }
    return s;
}

// What follows a value's word.
enum class Operand { None, Path, Key, Text };

// One row of valueWords(). `operand` steers both directions: which word parseSubject reads next,
// and how Subject::text() writes it back.
struct ValueWord {
    std::string_view word;
    Subject::Kind kind;
    Operand operand;
    std::string_view usage;    // as --help shows it
    std::string_view summary;  // what it reads
};

// Every value a script reads but fields, which "field PATH:Component.Field" (or the path with
// its colon alone) names. The parser, the printed names and --help all come from here.
const std::vector<ValueWord>& valueWords() {
    using K = Subject::Kind;
    using O = Operand;
    // Built at the first call and shared from then on. The order of the rows is the order in the
    // help and in the list of an unknown-value message.
    static const std::vector<ValueWord> words = {
        {"pref", K::Pref, O::Key, "pref KEY", "a preferences value, null when not set"},
        {"active", K::Active, O::Path, "active PATH", "active in the hierarchy"},
        {"activeSelf", K::ActiveSelf, O::Path, "activeSelf PATH", "its own active flag"},
        {"exists", K::Exists, O::Path, "exists PATH", "there and not destroyed"},
        {"position", K::Position, O::Path, "position PATH", "world position"},
        {"rotation", K::Rotation, O::Path, "rotation PATH", "world rotation, Euler degrees"},
        {"localPosition", K::LocalPosition, O::Path, "localPosition PATH",
         "position in its parent"},
        {"localRotation", K::LocalRotation, O::Path, "localRotation PATH",
         "rotation in its parent, Euler degrees"},
        {"localScale", K::LocalScale, O::Path, "localScale PATH", "scale in its parent"},
        {"scene", K::Scene, O::None, "scene", "the active scene's name"},
        {"buildIndex", K::BuildIndex, O::None, "buildIndex", "the active scene's build index"},
        {"time", K::Time, O::None, "time", "scaled game time"},
        {"timescale", K::TimeScale, O::None, "timescale", "the time scale"},
        {"frame", K::Frame, O::None, "frame", "frames played"},
        {"errors", K::Errors, O::None, "errors", "engine errors logged"},
        {"logged", K::Logged, O::Text, "logged \"TEXT\"", "an event-log line holds the text"},
        {"timesLogged", K::TimesLogged, O::Text, "timesLogged \"TEXT\"",
         "how many event-log lines hold it"},
    };
    return words;
}

// The way back from a kind to its row. Fields have no row, so Kind::Field gives null;
// Subject::text() deals with them before it asks.
const ValueWord* valueWord(Subject::Kind kind) {
    for (const ValueWord& v : valueWords()) {
        if (v.kind == kind) return &v;
    }
    return nullptr;
}

// Works on any row type with a `word` member. Three rows read "a, b or c", two "a or b", and one
// stands alone because i == 0 is tested first.
template <class Row>
std::string wordList(const std::vector<Row>& rows) {
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i)
        out += std::string(i == 0                 ? ""
                           : i + 1 == rows.size() ? " or "
                                                  : ", ") +
               std::string(rows[i].word);
    return out;
}

// Reads one value and leaves whatever follows it, such as an operator, for the caller.
Subject parseSubject(Words& w) {
    const Token& word = w.nextToken("a value to read (field, pref, active, position, scene...)");
    const std::string& kw = word.text;
    if (word.quoted) throw LineError{fmt::format("expected a value to read, got \"{}\"", kw)};
    // next() does not look at quotes, so this is the form for a field whose path has spaces: field
    // "Main Panel:Menu.Open". Without the word "field" a quoted reference is refused above.
    if (kw == "field") return fieldSubject(w.next("a field as OBJECT:Component.Field"));
    // No word in the table holds a colon, so one with a colon can only be a field reference.
    if (kw.find(':') != std::string::npos) return fieldSubject(kw);
    for (const ValueWord& v : valueWords()) {
        if (v.word != kw) continue;
        Subject s;
        s.kind = v.kind;
        // Subject::path serves for an object path, a preferences key or a text to search for; the
        // kind tells which one it is.
        if (v.operand == Operand::Path) s.path = w.next("an object path");
        if (v.operand == Operand::Key) s.path = w.next("a preferences key");
        if (v.operand == Operand::Text) s.path = w.next("a text to look for");
        return s;
    }
    throw LineError{
        fmt::format("unknown value \"{}\"; expected field, {}", kw, wordList(valueWords()))};
}

// An operator has to stand as a word of its own: "time > 3" works, while "time>3" is one word and
// fails in parseSubject as an unknown value.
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
    // Needs at least one token, and all of them from the same line, since the length is the
    // distance between two pointers into it. For the tokens "[1," and "2]" the span is "[1, 2]"
    // with its space.
    const char* begin = tokens.front().written.data();
    const std::string_view last = tokens.back().written;
    return {begin, static_cast<std::size_t>(last.data() + last.size() - begin)};
}

// An expected value: a quoted text, a JSON literal (3, 0.5, true, null, [1, 2],
// [{"target": "Canvas"}]) as the line writes it, a bare word (a text) or numbers separated by
// spaces (a vector).
nlohmann::json parseExpected(const std::vector<Token>& tokens) {
    if (tokens.empty()) throw LineError{"expected a value to compare with"};
    // Comes before the JSON attempt so that tokenize's own escape rules decide the text, not
    // JSON's.
    if (tokens.size() == 1 && tokens[0].quoted) return tokens[0].text;
    const std::string_view written = writtenSpan(tokens);
    // With exceptions off, a failed parse returns a discarded value instead of throwing. "1 2 3"
    // fails here, being three values and not one, and goes on to the vector case below.
    nlohmann::json literal = nlohmann::json::parse(written, nullptr, false);
    if (!literal.is_discarded()) return literal;
    // A lone word that is not JSON, such as an object's name, is a text and needs no quotes.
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
            // "0 1.5 2" becomes the list 0, 1.5, 2 with integers at both ends.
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
    // A bare value is tested for being true: "expect active Canvas" expects true. `compare` keeps
    // its default, which the help gives as ==.
    if (w.atEnd()) {
        c.expected = true;
        return c;
    }
    if (auto compare = toCompare(w.peek())) {
        // The word was just seen by peek(), so this cannot fail and needs no message.
        w.nextToken("");
        c.compare = *compare;
    }
    // The tolerance must come off the end before rest() is read, or it would count as part of the
    // expected value. "position Car ~ 1 2 3 tolerance 0.5" leaves 1 2 3. Other operators do not
    // look for it.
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
    // An operator with nothing behind it, as in "time >", leaves no words here, and parseExpected
    // reports that.
    c.expected = parseExpected(w.rest());
    const bool ordering = c.compare == Compare::Less || c.compare == Compare::LessOrEqual ||
                          c.compare == Compare::Greater || c.compare == Compare::GreaterOrEqual;
    // Checked while reading, so "time < soon" is reported with its line instead of in the middle
    // of a run. Equality and ~ take other kinds of value too.
    if (ordering && !c.expected.is_number()) {
        throw LineError{fmt::format("{} compares numbers, not {}", toString(c.compare),
                                    formatValue(c.expected))};
    }
    return c;
}

// Returns the device and puts the key's name or the control's path into `name`, which stays
// untouched when the line names neither device.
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

// Shared by press, release, hold and tap, which differ only in `action`; hold alone reads a
// duration as well.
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
        // Must run before parseCondition, which takes all the words that are left. "time > 5
        // timeout 10" becomes the condition time > 5 with a timeout of 10. The timeout also has to
        // be last, after any tolerance.
        if (auto timeout = w.takeTrailing("timeout"))
            wait.timeout = asSeconds(*timeout, "a timeout");
        wait.condition = parseCondition(w);
        return wait;
    }
    // Kept as text because the next word decides its meaning: "10 frames" is a whole count, "1.5s"
    // alone is a time.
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

// An argument lands in one of two places: an object's path in `objectPath`, with the returned
// Value left empty, and the other types in the Value. No argument leaves both unset.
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
    // Only reached when an argument was read; the early return above has no words left to complain
    // about. Either way the line is used up, so parseSend needs no finish().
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
    // fieldSubject accepts indexes, since reading one element is fine, so writing has to refuse
    // them here.
    if (!set.field.indexes.empty()) {
        throw LineError{fmt::format("set field writes a whole field; leave out the [INDEX] in {}",
                                    set.field.text())};
    }
    if (w.atEnd()) throw LineError{"expected a value to write"};
    set.value = parseExpected(w.rest());
    return set;
}

// Serves "set pref" and "delete pref". When `set` is true the caller has already tried "field",
// which is why that message names both forms.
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
    // Comes before the value is converted, so a surplus word is reported first.
    // parsePreferenceValue then judges the type word and the text together.
    w.finish();
    return SetPref{
        key,
        numberOrProblem([&](const std::string& t) { return parsePreferenceValue(type, t); }, text)};
}

ScriptCommand parseClick(Words& w) {
    Click click{w.next("the object path of a button")};
    w.finish();
    return click;
}

ScriptCommand parseRelaunch(Words& w) {
    w.finish();
    return Relaunch{};
}

ScriptCommand parsePrint(Words& w) {
    Print print{parseSubject(w)};
    w.finish();
    return print;
}

ScriptCommand parseScreenshot(Words& w) {
    Screenshot shot{w.next("a PNG file to save the picture in")};
    w.finish();
    return shot;
}

ScriptCommand parsePlay(Words& w) {
    // The script pointer stays null here because the parser does not know the name of the file it
    // is reading; readPlayed fills it in afterwards.
    Play play{w.next("a script file to play"), nullptr};
    w.finish();
    return play;
}

// "drive route PATH [speed KMH] [timeout SECONDS]", "drive to PATH [...]".
ScriptCommand parseDrive(Words& w) {
    Drive drive;
    if (w.accept("route")) {
        drive.target = Drive::Target::Route;
    } else if (w.accept("to")) {
        drive.target = Drive::Target::Object;
    } else {
        throw LineError{"expected \"drive route PATH\" or \"drive to PATH\""};
    }
    drive.path = w.next("the object path to drive to");
    // Options may come in either order, and a repeated one overwrites the earlier: "speed 20 speed
    // 30" gives 30. Those left out keep the defaults of Drive.
    while (!w.atEnd()) {
        if (w.accept("speed")) {
            const std::string text = w.next("a speed in km/h");
            const auto kmh = toNumber(text);
            if (!kmh || *kmh <= 0)
                throw LineError{fmt::format("expected a speed in km/h above 0, got \"{}\"", text)};
            drive.speedKmh = *kmh;
        } else if (w.accept("timeout")) {
            drive.timeout = w.seconds("a timeout");
        } else {
            throw LineError{fmt::format("unexpected \"{}\"; expected speed KMH or timeout SECONDS",
                                        w.peek().text)};
        }
    }
    return drive;
}

// One row of commandWords(), which joins a command's parser to its help.
struct CommandWord {
    std::string_view word;
    // A plain function pointer, so a row can hold a function or a lambda that captures nothing.
    ScriptCommand (*parse)(Words&);
    std::string_view usage;    // as --help shows it; alternatives on lines of their own
    std::string_view summary;  // what it does
};

using A = InputAction::Action;

// Every command of the language. The parser, its complaint about an unknown command and --help
// all come from here; a new command is a row, its ScriptCommand and the runner's perform().
const std::vector<CommandWord>& commandWords() {
    // The order of the rows is the order in the help and in the unknown-command message.
    static const std::vector<CommandWord> words = {
        {"wait", parseWait,
         "wait SECONDS | wait N frames\nwait until CONDITION [timeout SECONDS (default 30)]",
         "play frames for a time, or until the condition holds"},
        {"click", parseClick, "click PATH", "the button on that object"},
        {"press", [](Words& w) { return parseInput(w, A::Press); },
         "press key NAME | press control PATH", "a key, or the HUD control on that object"},
        {"release", [](Words& w) { return parseInput(w, A::Release); },
         "release key NAME | release control PATH", "let go"},
        {"hold", [](Words& w) { return parseInput(w, A::Hold); },
         "hold key NAME SECONDS | hold control PATH SECONDS", "down for that long"},
        {"tap", [](Words& w) { return parseInput(w, A::Tap); }, "tap key NAME | tap control PATH",
         "down for one frame"},
        {"send", parseSend,
         "send PATH MESSAGE [int N | float X | bool B | text T | vector X Y Z | object PATH]",
         "a named message"},
        {"set",
         [](Words& w) { return w.accept("field") ? parseSetField(w) : parsePrefCommand(w, true); },
         "set pref KEY int|float VALUE\nset field PATH:Component.Field VALUE",
         "write the store, or a field as a scene file sets it"},
        {"delete", [](Words& w) { return parsePrefCommand(w, false); }, "delete pref KEY",
         "delete a key"},
        {"relaunch", parseRelaunch, "relaunch", "quit and start again on the same preferences"},
        {"expect", [](Words& w) -> ScriptCommand { return Expect{parseCondition(w)}; },
         "expect CONDITION", "fail unless it holds"},
        {"print", parsePrint, "print VALUE", "log the value"},
        {"drive", parseDrive,
         "drive route PATH [speed KMH (default 25)] [timeout SECONDS (default 120)]\n"
         "drive to PATH [speed KMH] [timeout SECONDS]",
         "the \"Player\" vehicle through its controls along PATH's children, or to PATH"},
        {"screenshot", parseScreenshot, "screenshot FILE",
         "save the window's picture as PNG (offroad play; a headless run notes it)"},
        {"play", parsePlay, "play FILE",
         "run another script's commands here (FILE from this script's folder)"},
    };
    return words;
}

// Picks the row by the first word. The row's parser has to use up the rest of the line or throw,
// as nothing checks for leftover words after it returns.
ScriptCommand parseCommand(Words& w) {
    const std::string verb = w.next("a command");
    for (const CommandWord& c : commandWords()) {
        if (c.word == verb) return c.parse(w);
    }
    throw LineError{
        fmt::format("unknown command \"{}\"; expected {}", verb, wordList(commandWords()))};
}

// The words of a line as the event log shows them: quoted texts quoted again.
std::string sourceOf(const std::vector<Token>& tokens) {
    // Comments are gone by now and runs of spaces shrink to one, while quoted() restores the
    // quotes and escapes, so the words keep their borders.
    std::string source;
    for (const Token& t : tokens)
        source += (source.empty() ? "" : " ") + (t.quoted ? quoted(t.text) : t.text);
    return source;
}

// Gives nothing for a blank line or one that holds only a comment, which parseScript then skips.
std::optional<ScriptStep> parseLine(std::string_view line, int number) {
    std::vector<Token> tokens = tokenize(line);
    if (tokens.empty()) return std::nullopt;
    ScriptStep step;
    step.line = number;
    // Must be made before the tokens are moved into Words.
    step.source = sourceOf(tokens);
    Words w(std::move(tokens));
    // The optional start time comes first: "at 5 click Play" sets step.at to 5 and leaves "click
    // Play" for parseCommand.
    if (w.accept("at")) step.at = w.seconds("a time");
    step.command = parseCommand(w);
    return step;
}

// The text after "#!" when the line is a run-options line.
std::optional<std::string_view> conditionsLine(std::string_view line) {
    // Spaces and tabs may come before the "#!". parseScript asks this first, because tokenize
    // would take such a line for a comment and drop the options without a word.
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line.substr(start, 2) != "#!") return std::nullopt;
    return line.substr(start + 2);
}

// The "#!" lines of a script, read one by one with the command line's own checks.
class ConditionLines {
  public:
    // Keeps a reference, so the script has to outlive this object.
    explicit ConditionLines(PlaytestScript& script) : script_(script) {}

    void read(std::string_view text, int number) {
        if (!script_.steps.empty()) {
            throw LineError{
                "run options (#!) go at the top of the script, before its first command"};
        }
        const std::vector<Token> tokens = tokenize(text);
        if (tokens.empty()) throw LineError{"expected run options after #! (--language Turkish)"};
        // Each line gets its own conditions and parser, so option->count() below tells what this
        // line set and not what an earlier one did.
        RunConditions line;
        CLI::App app;
        // Called without arguments this removes CLI11's built-in --help, which refuseForeign then
        // turns away like any other option not offered here.
        app.set_help_flag();
        line.addOptions(app);
        std::vector<std::string> args;
        for (const Token& t : tokens) {
            // Runs before the real parse, so the message can list what a script may set. A quoted
            // word is taken for a value and skipped, even when it starts with a dash.
            if (!t.quoted && t.text.starts_with("-")) refuseForeign(app, t.text);
            args.push_back(t.text);
        }
        // CLI11 reads a vector of arguments from its end, so the order has to be turned round
        // first.
        std::reverse(args.begin(), args.end());
        try {
            app.parse(args);
        } catch (const CLI::ParseError& e) {
            throw LineError{e.what()};
        }
        for (const CLI::Option* option : app.get_options()) {
            if (option->count() == 0) continue;
            // emplace leaves an existing entry alone, so `at` still names the line that set the
            // option first.
            const auto [at, added] = setOn_.emplace(option->get_name(), number);
            if (!added)
                throw LineError{fmt::format("{} is set on line {} already", at->first, at->second)};
        }
        // fillFrom fills only what is still unset, and repeats were refused above, so each line
        // adds its options to those of the earlier ones.
        script_.conditions.fillFrom(line);
        const std::string source = sourceOf(tokens);
        // Also the mark that a script had "#!" lines at all: readPlayed tests whether it is empty.
        script_.conditionsSource += (script_.conditionsSource.empty() ? "" : " ") + source;
    }

  private:
    // The store, the content and the start belong to whoever runs the script; a script says
    // only what the game plays on.
    static void refuseForeign(const CLI::App& app, const std::string& word) {
        // "--seed=5" is looked up as "--seed".
        const std::string name = word.substr(0, word.find('='));
        if (app.get_option_no_throw(name)) return;
        std::vector<std::string> allowed;
        for (const CLI::Option* option : app.get_options())
            allowed.push_back(option->get_name());
        throw LineError{fmt::format("{} cannot be set by a script; #! lines set only {}", name,
                                    fmt::join(allowed, ", "))};
    }

    PlaytestScript& script_;
    // Lives as long as the reading of one script, which is how a repeat on a later line is
    // noticed.
    std::map<std::string, int, std::less<>> setOn_;  // option -> the line that set it
};

// Written back as a script writes it: a vector as numbers separated by spaces.
std::string formatExpected(const nlohmann::json& value) {
    // Texts are written without quotes, and a list whose first element is a number without
    // brackets: [1, 2, 3] becomes "1 2 3".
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

// Binds the options to this object's fields, which are written while `command` parses, so the
// object must stay alive and in place until then.
void RunConditions::addOptions(CLI::App& command) {
    device.addOptions(command);
    command
        .add_option("--frame-time", frameTime,
                    fmt::format("Real seconds a frame takes, {} to {} (default 1/60)",
                                RunLimits::kMinFrameTime, RunLimits::kMaxFrameTime))
        ->check(numberIn(RunLimits::kMinFrameTime, RunLimits::kMaxFrameTime, "seconds"));
    command.add_option("--seed", seed, "Seed of the game's random numbers (default 1)");
    command.add_option("--sdk", sdkSettings,
                       "How the SDK stand-ins behave: a JSON file (see docs/services.md)");
    command.add_option("--publisher-settings", publisherSettings,
                       "Play on this publisher settings file instead of the content's");
}

// What is already set here wins, so the order of calls gives the precedence: with a seed of 3 here
// and 5 in `other`, 3 stays.
void RunConditions::fillFrom(const RunConditions& other) {
    auto fill = [](auto& mine, const auto& theirs) {
        if (!mine) mine = theirs;
    };
    // A new option needs a line here as well as in addOptions, or a "#!" line would accept it and
    // its value would be lost.
    fill(device.memoryMB, other.device.memoryMB);
    fill(device.graphicsMemoryMB, other.device.graphicsMemoryMB);
    fill(device.cores, other.device.cores);
    fill(device.language, other.device.language);
    fill(device.screen, other.device.screen);
    fill(frameTime, other.frameTime);
    fill(seed, other.seed);
    fill(sdkSettings, other.sdkSettings);
    fill(publisherSettings, other.publisherSettings);
}

// The base class is initialised first, so the joined message is built before `problems` is moved
// into the member.
ScriptError::ScriptError(std::vector<std::string> problems)
    : std::runtime_error(fmt::format("{}", fmt::join(problems, "\n"))),
      problems_(std::move(problems)) {}

// JSON's string form, with non-ASCII letters kept as they are. The replace handler swaps broken
// UTF-8 for a substitute character, where the default handler would throw.
std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Brings numbers into the form a person would write: 2.0 prints as 2, and a float 0.1 widened to
// 0.10000000149 prints as 0.1.
std::string formatValue(const nlohmann::json& value) {
    if (value.is_number_float()) {
        const double n = value.get<double>();
        // The limit keeps the cast to long long in range. Infinity passes the floor test but not
        // the limit, and so goes to the float form with the very large numbers.
        if (std::floor(n) == n && std::abs(n) < 1e15)
            return fmt::format("{}", static_cast<long long>(n));
        // Narrowing to float makes fmt print the shortest digits that identify the float, without
        // the tail that widening to double adds.
        return fmt::format("{}", static_cast<float>(n));
    }
    // Goes through formatValue again for each element, so [1.0, 0.5] prints as [1, 0.5]. Objects
    // fall through to plain JSON.
    if (value.is_array()) {
        std::string out;
        for (const auto& v : value)
            out += (out.empty() ? "" : ", ") + formatValue(v);
        return "[" + out + "]";
    }
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The reverse of the table in toCompare; the two have to agree, or messages would show an operator
// the parser does not read.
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
    // Only reached by a value outside the enum; without it the function would end without
    // returning.
    return "==";
}

// Spells the value as a script does, for example "field Canvas:Menu.Items[2]" or "active Canvas".
// Paths and keys are not quoted again, searched texts are.
std::string Subject::text() const {
    if (kind == Kind::Field) {
        std::string out = fmt::format("field {}:{}.{}", path, component, field);
        for (std::size_t i : indexes)
            out += fmt::format("[{}]", i);
        return out;
    }
    const ValueWord* v = valueWord(kind);
    if (!v) return "?";
    switch (v->operand) {
        case Operand::None:
            return std::string(v->word);
        case Operand::Path:
        case Operand::Key:
            return std::string(v->word) + " " + path;
        case Operand::Text:
            return std::string(v->word) + " " + quoted(path);
    }
    return "?";
}

std::vector<ScriptKeyword> scriptCommands() {
    std::vector<ScriptKeyword> out;
    for (const CommandWord& c : commandWords())
        out.push_back({c.word, c.usage, c.summary});
    return out;
}

// Fields are read by a rule of their own and have no row in valueWords(), so their entry is added
// by hand at the front.
std::vector<ScriptKeyword> scriptValues() {
    std::vector<ScriptKeyword> out{
        {"field", "[field] PATH:Component.Field[INDEX]", "a component field"}};
    for (const ValueWord& v : valueWords())
        out.push_back({v.word, v.usage, v.summary});
    return out;
}

std::string scriptHelp() {
    std::string out =
        "Playtest scripts (--script FILE), one command a line, '#' starts a comment;\n"
        "\"at SECONDS COMMAND\" holds a command until that much real time into the run.\n"
        "Commands:\n";
    for (const CommandWord& c : commandWords()) {
        std::string_view usage = c.usage;
        // Prints each alternative before a line break on its own line and cuts it off; the last
        // one, or the only one, is printed below together with the summary.
        for (std::size_t nl; (nl = usage.find('\n')) != std::string_view::npos;
             usage.remove_prefix(nl + 1))
            out += fmt::format("  {}\n", usage.substr(0, nl));
        out += fmt::format("  {}\n      {}\n", usage, c.summary);
    }
    out +=
        "CONDITION is VALUE [OP EXPECTED]; OP is == != < <= > >= or ~ (near, \"tolerance T\",\n"
        "default 0.01); without OP it means == EXPECTED, without EXPECTED == true.\n"
        "VALUE is one of:\n";
    // Pads the usage to 38 columns so the summaries line up. A longer usage is not cut; it pushes
    // its summary to the right.
    for (const ScriptKeyword& v : scriptValues())
        out += fmt::format("  {:<38}{}\n", v.usage, v.summary);
    out +=
        "PATH is an object name or Root/Child; inactive objects are found by their full path.\n"
        "\"#! --language Turkish\" lines at the top set the run's device, screen, seed and frame\n"
        "time; options given on the command line take precedence.\n"
        "A failed expectation or a timed-out wait ends the run with exit code 1 and names the\n"
        "script line, what it expected and what it saw. See docs/playtest.md.";
    return out;
}

std::string Condition::text() const {
    // Writes out what the script may have left unsaid: "expect active Canvas" reads "active Canvas
    // == true".
    std::string out =
        fmt::format("{} {} {}", subject.text(), toString(compare), formatExpected(expected));
    if (compare == Compare::Near) out += fmt::format(" tolerance {}", tolerance);
    return out;
}

namespace {

// Deep enough for a career file that plays a mission's moves; a script that plays itself stops.
constexpr int kMaxPlayDepth = 8;

// Declared ahead because readPlayed and parseScript call each other.
PlaytestScript parseScript(std::string_view text, const std::string& fileName, int depth);

// Nothing means the file could not be read. An empty file gives an empty text, which is a valid
// script without steps.
std::optional<std::string> readScriptText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Opening a folder as a stream succeeds on some systems, so the kind of file is tested as
    // well.
    if (!std::filesystem::is_regular_file(file) || !in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads the script a "play" line names, whose problems become the playing script's.
void readPlayed(Play& play, const std::string& fileName, int depth) {
    // The script being run has depth 0 and each "play" adds one, so a script at depth 8 may hold
    // no "play" line. This is what ends the recursion when scripts play each other in a circle.
    if (depth >= kMaxPlayDepth) {
        throw LineError{fmt::format(
            "play nests more than {} scripts deep; does a script play itself?", kMaxPlayDepth)};
    }
    // "moves.txt" played from "career/all.txt" is looked up as "career/moves.txt". An absolute
    // path replaces the folder altogether.
    const std::filesystem::path file = std::filesystem::path(fileName).parent_path() / play.file;
    const std::optional<std::string> text = readScriptText(file);
    if (!text) throw LineError{fmt::format("cannot read the script {}", file.string())};
    // Passing the file's own path on makes its problems carry its name and its "play" lines start
    // from its folder. A ScriptError thrown in here passes through to the catch in the playing
    // script's loop.
    auto played = std::make_shared<PlaytestScript>(parseScript(*text, file.string(), depth + 1));
    if (!played->conditionsSource.empty()) {
        throw LineError{fmt::format(
            "{} sets run options (#!); they belong to the script that is run", file.string())};
    }
    play.script = std::move(played);
}

PlaytestScript parseScript(std::string_view text, const std::string& fileName, int depth) {
    PlaytestScript script{fileName, {}, {}, {}};
    // One reader for the whole script, so an option repeated on different lines is caught.
    ConditionLines conditions(script);
    std::vector<std::string> problems;
    // getline refills the same `line` on each round, so what a step keeps has to be copied out of
    // it, as step.source and the token texts are.
    std::istringstream in{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        try {
            if (auto options = conditionsLine(line)) {
                conditions.read(*options, number);
            } else if (auto step = parseLine(line, number)) {
                // The played script is attached before the step is stored, so a stored "play" step
                // has its script loaded.
                if (auto* play = std::get_if<Play>(&step->command))
                    readPlayed(*play, fileName, depth);
                script.steps.push_back(std::move(*step));
            }
        } catch (const LineError& e) {
            // The loop goes on after a bad line, so one attempt shows the first problem of each.
            problems.push_back(fmt::format("{}:{}: {}", fileName, number, e.reason));
        } catch (const ScriptError& e) {
            // These already carry the played script's file and line, so they are passed on as they
            // are.
            problems.insert(problems.end(), e.problems().begin(), e.problems().end());
        }
    }
    // All or nothing: with a single problem no script is returned, so a caller cannot run a partly
    // read one.
    if (!problems.empty()) throw ScriptError(std::move(problems));
    return script;
}

}  // namespace

// Only `text` is read. `fileName` heads the messages, and its folder is where "play" lines look
// for their files, so it matters even for text that was not loaded from disk.
PlaytestScript parsePlaytest(std::string_view text, const std::string& fileName) {
    return parseScript(text, fileName, 0);
}

// An unreadable file is reported as a ScriptError as well, so callers handle it the same way as a
// mistake in the script.
PlaytestScript loadPlaytest(const std::filesystem::path& file) {
    const std::optional<std::string> text = readScriptText(file);
    if (!text) throw ScriptError({fmt::format("{}: cannot read the script", file.string())});
    return parsePlaytest(*text, file.string());
}

}  // namespace offroad
