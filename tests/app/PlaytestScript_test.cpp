/*
 * Feeds short script texts to the playtest parser and checks the typed steps, run conditions and
 * problem texts that come back. Most tests of good lines go through parseAs, which calls parseOne
 * and takes the step's command as one given type, while single bad lines go through problemOf,
 * which cuts off the location prefix. The broader tests loop over tables of cases, with
 * SCOPED_TRACE naming the failing script line. The last tests write real files first, because
 * loading and the play command read scripts from disk.
 */
#include "app/PlaytestScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ScriptProbe.h"

namespace offroad {
namespace {

// Parses a text that must hold one step. The count is checked with EXPECT because ASSERT macros
// cannot be used in a function that returns a value. An empty script therefore yields a default
// step instead of an out-of-range read. A ScriptError is not caught here, so a line that does not
// parse fails the test through the exception.
ScriptStep parseOne(const std::string& line) {
    PlaytestScript script = parsePlaytest(line, "t.play");
    EXPECT_EQ(script.steps.size(), 1u) << line;
    return script.steps.empty() ? ScriptStep{} : script.steps[0];
}

// Returns the command by value because the step is local and a pointer into it would dangle.
// get_if gives null for another command type where std::get would throw, so a mismatch is reported
// with the line and a default T lets the caller's checks go on. T must therefore be default
// constructible.
template <class T>
T parseAs(const std::string& line) {
    ScriptStep step = parseOne(line);
    const T* command = std::get_if<T>(&step.command);
    EXPECT_NE(command, nullptr) << line;
    return command ? *command : T{};
}

// The problem a bad line reports, without its "FILE:LINE: " prefix.
std::string problemOf(const std::string& line) {
    try {
        parsePlaytest(line, "t.play");
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.problems().size(), 1u);
        const std::string& p = e.problems().front();
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(p.rfind("t.play:1: ", 0), 0u) << p;
        // The prefix "t.play:1: " is 10 characters long. Changing the script name used here means
        // changing this offset too.
        return p.substr(10);
    }
    // Reached when the line parsed without an exception. The empty string returned next contains
    // none of the expected problem texts, so the caller's search fails as well.
    ADD_FAILURE() << "parsed: " << line;
    return {};
}

// Blank and comment lines give no step but still count as lines: the five lines below yield two
// steps, numbered 3 and 5.
TEST(PlaytestScript, SkipsBlankLinesAndCommentsAndKeepsLineNumbers) {
    PlaytestScript script = parsePlaytest(
        "# a playtest\n"
        "\n"
        "wait 2   # settle\r\n"
        "   \n"
        "at 3.5 click Canvas/Pause\n",
        "x.play");
    EXPECT_EQ(script.file, "x.play");
    ASSERT_EQ(script.steps.size(), 2u);
    EXPECT_EQ(script.steps[0].line, 3);
    // The source text loses the trailing comment, the spaces before it and the carriage return:
    // "wait 2   # settle\r" is kept as "wait 2".
    EXPECT_EQ(script.steps[0].source, "wait 2");
    EXPECT_FALSE(script.steps[0].at);
    EXPECT_EQ(script.steps[1].line, 5);
    EXPECT_EQ(script.steps[1].at, 3.5);
    EXPECT_EQ(std::get<Click>(script.steps[1].command).path, "Canvas/Pause");
}

// One command type holds both kinds of wait: a bare number or one ending in "s" fills seconds, and
// a number followed by "frame" or "frames" fills frames.
TEST(PlaytestScript, ReadsWaits) {
    EXPECT_EQ(parseAs<WaitTime>("wait 1.5s").seconds, 1.5);
    EXPECT_EQ(parseAs<WaitTime>("wait 2").seconds, 2.0);
    EXPECT_EQ(parseAs<WaitTime>("wait 30 frames").frames, 30);
    EXPECT_EQ(parseAs<WaitTime>("wait 1 frame").frames, 1);

    WaitUntil scene = parseAs<WaitUntil>("wait until scene Menu timeout 20");
    EXPECT_EQ(scene.timeout, 20.0);
    EXPECT_EQ(scene.condition.subject.kind, Subject::Kind::Scene);
    // The line has no operator, so "scene Menu" must be read as "scene == Menu".
    EXPECT_EQ(scene.condition.compare, Compare::Equal);
    EXPECT_EQ(scene.condition.expected, "Menu");

    WaitUntil field = parseAs<WaitUntil>("wait until Canvas:ScriptProbe.Done == true");
    EXPECT_EQ(field.timeout, WaitUntil::kDefaultTimeout);
    EXPECT_EQ(field.condition.subject.kind, Subject::Kind::Field);
    EXPECT_EQ(field.condition.subject.path, "Canvas");
    // The word true must arrive as a JSON boolean. The string "true" would not compare equal to
    // it.
    EXPECT_EQ(field.condition.expected, true);
}

TEST(PlaytestScript, ReadsConditions) {
    struct Case {
        const char* line;
        Subject::Kind kind;
        // What the subject reads from: an object path, a preferences key or a log text, depending
        // on the kind. It is empty for kinds that need none, such as errors or timescale.
        const char* path;
        Compare compare;
        // A braced list such as {0, 0, 5} becomes a JSON array. JSON numbers compare by value, so
        // 5 and 5.0 are equal here and the cases do not pin which number type the parser stores.
        nlohmann::json expected;
        // The rows comparing with ~ show both sources of this value: "tolerance 0.5" gives 0.5,
        // and leaving it out gives 0.01. Rows with other operators expect 0.
        double tolerance;
    };
    // Several rows pin a rule of the syntax. Numbers may be separated by spaces or written as a
    // bracketed list, and both give an array. A # inside quotes is text, so "#c" survives instead
    // of starting a comment. A subject without an operator compares with Equal, and "logged"
    // without a value expects true.
    const Case cases[] = {
        {"expect pref LastFinished == 10", Subject::Kind::Pref, "LastFinished", Compare::Equal, 10,
         0},
        {"expect pref Sens >= 1.5", Subject::Kind::Pref, "Sens", Compare::GreaterOrEqual, 1.5, 0},
        {"expect active Menu/Resumer false", Subject::Kind::Active, "Menu/Resumer", Compare::Equal,
         false, 0},
        {"expect activeSelf Panel != true", Subject::Kind::ActiveSelf, "Panel", Compare::NotEqual,
         true, 0},
        {"expect position Truck ~ 0 0 5 tolerance 0.5",
         Subject::Kind::Position,
         "Truck",
         Compare::Near,
         {0, 0, 5},
         0.5},
        {"expect rotation Truck ~ [0, 90, 0]",
         Subject::Kind::Rotation,
         "Truck",
         Compare::Near,
         {0, 90, 0},
         0.01},
        {"expect logged \"loaded Menu\"", Subject::Kind::Logged, "loaded Menu", Compare::Equal,
         true, 0},
        {"expect errors == 0", Subject::Kind::Errors, "", Compare::Equal, 0, 0},
        {"expect scene \"Level 2\"", Subject::Kind::Scene, "", Compare::Equal, "Level 2", 0},
        {"expect field A/B:ScriptProbe.Label == \"two words\"", Subject::Kind::Field, "A/B",
         Compare::Equal, "two words", 0},
        {"expect timescale < 0.5", Subject::Kind::TimeScale, "", Compare::Less, 0.5, 0},
        {"expect field A/B:ScriptProbe.Marks == [\"a b\",\"#c\" ]",
         Subject::Kind::Field,
         "A/B",
         Compare::Equal,
         {"a b", "#c"},
         0},
        {"expect exists Menu/Resumer false", Subject::Kind::Exists, "Menu/Resumer", Compare::Equal,
         false, 0},
        {"expect timesLogged \"loaded GDPR\" == 1", Subject::Kind::TimesLogged, "loaded GDPR",
         Compare::Equal, 1, 0},
        {"expect localScale Bar ~ 0.5 1 1",
         Subject::Kind::LocalScale,
         "Bar",
         Compare::Near,
         {0.5, 1, 1},
         0.01},
        {"expect localPosition Bar/Knob == 0 -230 0",
         Subject::Kind::LocalPosition,
         "Bar/Knob",
         Compare::Equal,
         {0, -230, 0},
         0},
        {"expect localRotation Wheel ~ 0 0 90",
         Subject::Kind::LocalRotation,
         "Wheel",
         Compare::Near,
         {0, 0, 90},
         0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Condition got = parseAs<Expect>(c.line).condition;
        EXPECT_EQ(got.subject.kind, c.kind);
        EXPECT_EQ(got.subject.path, c.path);
        EXPECT_EQ(got.compare, c.compare);
        EXPECT_EQ(got.expected, c.expected);
        EXPECT_DOUBLE_EQ(got.tolerance, c.tolerance);
    }
}

// The name is split in order: the object path before the colon, the component up to the dot, the
// field up to the bracket, then the index. text() has to put the same pieces back together.
TEST(PlaytestScript, ReadsFieldIndexes) {
    const Subject s = parseAs<Print>("print field Canvas/Probe:ScriptProbe.Marks[1]").subject;
    EXPECT_EQ(s.path, "Canvas/Probe");
    EXPECT_EQ(s.component, "ScriptProbe");
    EXPECT_EQ(s.field, "Marks");
    EXPECT_EQ(s.indexes, std::vector<std::size_t>{1});
    EXPECT_EQ(s.text(), "field Canvas/Probe:ScriptProbe.Marks[1]");
}

// The last colon separates object from component. Splitting at the first would give the path
// "Truck/charrig" and the component "Hips:ScriptProbe". The line also leaves out the word "field",
// which must still read as a field.
TEST(PlaytestScript, ReadsAFieldOfAnObjectWhoseNameHoldsAColon) {
    const Subject s = parseAs<Print>("print Truck/charrig:Hips:ScriptProbe.Done").subject;
    EXPECT_EQ(s.path, "Truck/charrig:Hips");
    EXPECT_EQ(s.component, "ScriptProbe");
    EXPECT_EQ(s.field, "Done");
}

TEST(PlaytestScript, ReadsInput) {
    using A = InputAction::Action;
    using D = InputAction::Device;
    struct Case {
        const char* line;
        D device;
        A action;
        const char* name;
        // How long a hold lasts. Press, release and tap carry no duration and expect 0.
        double seconds;
    };
    const Case cases[] = {
        {"press key W", D::Key, A::Press, "W", 0},
        {"release key W", D::Key, A::Release, "W", 0},
        {"tap key Space", D::Key, A::Tap, "Space", 0},
        {"hold key W 2.0", D::Key, A::Hold, "W", 2},
        {"hold control GameCanvas/Gas 1.5s", D::Control, A::Hold, "GameCanvas/Gas", 1.5},
        {"press control GameCanvas/Brake", D::Control, A::Press, "GameCanvas/Brake", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const InputAction got = parseAs<InputAction>(c.line);
        EXPECT_EQ(got.device, c.device);
        EXPECT_EQ(got.action, c.action);
        EXPECT_EQ(got.name, c.name);
        EXPECT_EQ(got.seconds, c.seconds);
    }
}

TEST(PlaytestScript, ReadsMessagesWithEachArgumentType) {
    struct Case {
        const char* line;
        // The type word in the line decides the type held here, so int 3 and float 0.25 are
        // expected as different kinds of value. A message sent without an argument expects a
        // default Value.
        Value argument;
    };
    const Case cases[] = {
        {"send GameCanvas Show", Value{}},
        {"send GameCanvas SetState int 3", Value{3}},
        {"send GameCanvas SetState int -3", Value{-3}},
        {"send Probe SetLevel float 0.25", Value{0.25f}},
        {"send Probe Toggle bool false", Value{false}},
        {"send InfoText LangThis text \"Hello there\"", Value{std::string("Hello there")}},
        {"send InfoText LangThis text key_1", Value{std::string("key_1")}},
        {"send Rig GetPos vector 1 2.5 -3", Value{Vec3(1, 2.5f, -3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Send got = parseAs<Send>(c.line);
        EXPECT_EQ(got.argument, c.argument);
        // An object argument is kept apart from the plain ones, so these cases must leave it
        // empty.
        EXPECT_FALSE(got.objectArgument);
    }
    // The object is held as the path text written in the script, in objectArgument.
    const Send object = parseAs<Send>("send Probe Point object World/Tree");
    EXPECT_EQ(object.path, "Probe");
    EXPECT_EQ(object.message, "Point");
    EXPECT_EQ(object.objectArgument, "World/Tree");
}

TEST(PlaytestScript, ReadsPreferenceCommands) {
    const SetPref i = parseAs<SetPref>("set pref LoadLevel int 2");
    EXPECT_EQ(i.key, "LoadLevel");
    EXPECT_EQ(i.value, PreferencesStore::Stored{2});
    // The written "2" has no fraction, yet the type word float must make the stored value a float
    // and not the int of the line above.
    EXPECT_EQ(parseAs<SetPref>("set pref Sens float 2").value, PreferencesStore::Stored{2.0f});
    EXPECT_EQ(parseAs<DeletePref>("delete pref LoadLevel").key, "LoadLevel");
}

TEST(PlaytestScript, ReadsFieldWrites) {
    struct Case {
        const char* line;
        nlohmann::json value;
    };
    // No type word is given, so the value's form decides: true, numbers, null and bracketed JSON
    // are read as such, and other words such as idle or an object path stay strings. Numbers
    // separated by spaces become an array. The last row calls json::array so that its outer braces
    // stay a list of one object.
    const Case cases[] = {
        {"set field GameCanvas:ScriptProbe.Done true", true},
        {"set field GameCanvas:ScriptProbe.Count -3", -3},
        {"set field GameCanvas:ScriptProbe.Label \"two words\"", "two words"},
        {"set field GameCanvas:ScriptProbe.Label idle", "idle"},
        {"set field GameCanvas:ScriptProbe.Target GameCanvas/Panel", "GameCanvas/Panel"},
        {"set field GameCanvas:ScriptProbe.Target null", nullptr},
        {"set field GameCanvas:ScriptProbe.Marks 1 2", {1.0, 2.0}},
        {"set field GameCanvas:ScriptProbe.Marks [1, 2]", {1, 2}},
        {"set field GameCanvas:ScriptProbe.Marks [{\"target\": \"A b\", \"message\": \"Go\"}]",
         nlohmann::json::array({{{"target", "A b"}, {"message", "Go"}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const SetField got = parseAs<SetField>(c.line);
        EXPECT_EQ(got.field.path, "GameCanvas");
        EXPECT_EQ(got.field.component, "ScriptProbe");
        EXPECT_EQ(got.value, c.value);
    }
    // The command has no arguments to compare, so the type check inside parseAs is the whole test.
    parseAs<Relaunch>("relaunch");
}

TEST(PlaytestScript, ReadsDriveLines) {
    struct Case {
        const char* line;
        Drive::Target target;
        const char* path;
        double speedKmh;
        double timeout;
    };
    // "route" and "to" choose the target kind. Speed and timeout are both optional and may come in
    // either order: the first row takes both defaults, and the last gives timeout before speed.
    const Case cases[] = {
        {"drive route States/State0/AutoRoute", Drive::Target::Route, "States/State0/AutoRoute",
         Drive::kDefaultSpeedKmh, Drive::kDefaultTimeout},
        {"drive route R speed 40 timeout 90s", Drive::Target::Route, "R", 40, 90},
        {"drive to Hut timeout 20 speed 12.5", Drive::Target::Object, "Hut", 12.5, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Drive got = parseAs<Drive>(c.line);
        EXPECT_EQ(got.target, c.target);
        EXPECT_EQ(got.path, c.path);
        EXPECT_EQ(got.speedKmh, c.speedKmh);
        EXPECT_EQ(got.timeout, c.timeout);
    }
}

// A value read back is named as a script writes it, so a failure shows a line to copy.
TEST(PlaytestScript, NamesEveryValueAsItIsWritten) {
    for (const char* line : {"localScale Bar", "localRotation A/B", "pref Sens",
                             "logged \"loaded Menu\"", "frame", "field A:ScriptProbe.Marks[1]"}) {
        // A round trip: the text after "print " is parsed and must be rebuilt exactly, including
        // the quotes around a log text with a space.
        EXPECT_EQ(parseAs<Print>(std::string("print ") + line).subject.text(), line);
    }
}

// Every command and every value of the language is in the documentation, and --help shows
// each one's usage.
TEST(PlaytestScript, TheDocumentationAndTheHelpNameEveryKeyword) {
    std::ifstream in(std::filesystem::path(OFFROAD_CONTENT_DIR) / ".." / "docs" / "playtest.md");
    // Stops here if the file did not open, since every keyword would otherwise be reported as
    // undocumented.
    ASSERT_TRUE(in) << "docs/playtest.md";
    // istreambuf_iterator reads raw characters and keeps whitespace, which the search for a word
    // and a space relies on. The braces keep this from being parsed as a function declaration.
    const std::string doc{std::istreambuf_iterator<char>(in), {}};
    const std::string help = scriptHelp();
    for (const std::vector<ScriptKeyword>& list : {scriptCommands(), scriptValues()}) {
        for (const ScriptKeyword& k : list) {
            SCOPED_TRACE(std::string(k.word));
            const std::string word(k.word);
            // The opening backtick and the space or backtick after the word stop a longer word
            // from counting: `waiting` would not document `wait`.
            EXPECT_TRUE(doc.find("`" + word + " ") != std::string::npos ||
                        doc.find("`" + word + "`") != std::string::npos)
                << "docs/playtest.md does not show `" << word << "`";
            std::string_view usage = k.usage;
            // A usage may span several lines, and its first one is searched for. Without a
            // newline, find returns npos and substr keeps the whole text.
            usage = usage.substr(0, usage.find('\n'));
            EXPECT_NE(help.find(usage), std::string::npos) << usage;
        }
    }
}

TEST(PlaytestScript, NamesTheProblemOfABadLine) {
    struct Case {
        const char* line;
        // A part of the expected message, not all of it, so wording around it may change without
        // breaking the case.
        const char* problem;
    };
    // Besides missing words, the rows pin limits: a frame count starts at 1, a speed must be above
    // 0, a tolerance may not be negative, and "inf" is refused as a number. 99999999999 is refused
    // as a whole number because it is beyond 2147483647, the largest 32-bit int.
    const Case cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"wait", "expected how long to wait"},
        {"wait soon", "expected how long to wait as seconds"},
        {"wait -1", "expected how long to wait as seconds"},
        {"wait 0 frames", "expected a frame count from 1 up"},
        {"wait 2 hours", "unexpected \"hours\""},
        {"wait until scene Menu timeout never", "expected a timeout as seconds"},
        {"at later click X", "expected a time as seconds"},
        {"click", "expected the object path of a button"},
        {"press W", "expected \"key NAME\" or \"control PATH\""},
        {"hold key W", "expected how long to hold"},
        {"send Probe", "expected a message name"},
        {"send Probe Add int 2.5", "expected a whole number"},
        {"send Probe Add int 99999999999", "expected a whole number"},
        {"send Probe Add colour red", "unknown argument type \"colour\""},
        {"send Probe Add int 1 2", "unexpected \"2\""},
        {"send Rig GetPos vector 1 2", "expected three numbers"},
        {"set pref LoadLevel 2", "expected a value"},
        {"set pref LoadLevel text 2", "expected the type int or float"},
        {"set pref Sens float inf", "expected a number"},
        {"set LoadLevel int 2", "expected \"set pref KEY\" or \"set field"},
        {"delete LoadLevel", "expected \"delete pref KEY\""},
        {"set field Probe:ScriptProbe.Done", "expected a value to write"},
        {"set field Probe.Done true", "expected a field as OBJECT:Component.Field"},
        {"set field Probe:Nothing.Done true", "no component type named \"Nothing\""},
        {"set field Probe:ScriptProbe.Missing 1", "ScriptProbe has no field \"Missing\""},
        {"set field Probe:ScriptProbe.Marks[0] 1", "leave out the [INDEX]"},
        {"relaunch now", "unexpected \"now\""},
        {"expect exists", "expected an object path"},
        {"expect", "expected a value to read"},
        {"expect speed == 3", "unknown value \"speed\""},
        {"expect pref Sens >", "expected a value to compare with"},
        {"expect scene < Menu", "< compares numbers"},
        {"expect position Truck == 1 two 3", "expected one value or numbers separated by spaces"},
        {"expect position Truck ~ 0 0 5 tolerance -1", "expected a tolerance from 0 up"},
        {"expect field Probe.Done == true", "expected a field as OBJECT:Component.Field"},
        {"expect field Probe:Nothing.Done == true", "no component type named \"Nothing\""},
        {"expect field Probe:ScriptProbe.Missing == true", "ScriptProbe has no field \"Missing\""},
        {"expect field Probe:ScriptProbe.Marks[x] == 1", "expected [INDEX] after the field name"},
        {"print pref", "expected a preferences key"},
        {"print scene now", "unexpected \"now\""},
        {"print logged \"open", "a quoted text is not closed"},
        {"drive", "expected \"drive route PATH\" or \"drive to PATH\""},
        {"drive around Hut", "expected \"drive route PATH\" or \"drive to PATH\""},
        {"drive route", "expected the object path to drive to"},
        {"drive to Hut speed 0", "expected a speed in km/h above 0"},
        {"drive to Hut speed fast", "expected a speed in km/h above 0"},
        {"drive to Hut timeout soon", "expected a timeout as seconds"},
        {"drive to Hut quickly", "unexpected \"quickly\"; expected speed KMH or timeout SECONDS"},
        {"expect localScale", "expected an object path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string problem = problemOf(c.line);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

// Run options may be spread over several #! lines, with blank lines and comments between them and
// spaces in front. A value may follow its option after a space or an equals sign.
TEST(PlaytestScript, ReadsRunConditionsFromTheTop) {
    const PlaytestScript script = parsePlaytest(
        "# Turkish on a small screen\n"
        "#! --language Turkish --seed 7\n"
        "\n"
        "  #! --screen=800x600 --frame-time 0.02 --memory 1024 --graphics-memory 256 --cores 2\n"
        "wait 1\n"
        "# #! after a command is a comment when it is not at the start of its line\n",
        "t.play");
    const RunConditions& c = script.conditions;
    EXPECT_EQ(c.device.language, "Turkish");
    EXPECT_EQ(c.device.screen, "800x600");
    EXPECT_EQ(c.device.memoryMB, 1024);
    EXPECT_EQ(c.device.graphicsMemoryMB, 256);
    EXPECT_EQ(c.device.cores, 2);
    EXPECT_EQ(c.seed, 7u);
    // The suffix matters: 0.02 has no exact binary form, so the float and the double nearest to it
    // differ.
    EXPECT_EQ(c.frameTime, 0.02f);
    // The options of both lines are joined by one space and keep their spelling, including the
    // equals sign in --screen=800x600.
    EXPECT_EQ(script.conditionsSource,
              "--language Turkish --seed 7 --screen=800x600 --frame-time 0.02 --memory 1024 "
              "--graphics-memory 256 --cores 2");
    // The last line starts with a plain #, so its later "#!" neither adds a step nor breaks the
    // rule that options come before commands.
    EXPECT_EQ(script.steps.size(), 1u);

    const PlaytestScript plain = parsePlaytest("wait 1\n", "t.play");
    // An unset seed stays empty while effectiveSeed() supplies the default, so a caller can tell a
    // chosen seed from a default one.
    EXPECT_FALSE(plain.conditions.seed);
    EXPECT_EQ(plain.conditions.effectiveSeed(), RunConditions::kDefaultSeed);
    EXPECT_EQ(plain.conditions.effectiveFrameTime(), RunConditions::kDefaultFrameTime);
}

TEST(PlaytestScript, RefusesRunConditionsItCannotUse) {
    struct Case {
        const char* script;
        int line;
        const char* problem;
    };
    const Case cases[] = {
        {"#! --prefs p.db\n", 1,
         "--prefs cannot be set by a script; #! lines set only --memory, --graphics-memory, "
         "--cores, --language, --screen, --frame-time, --seed"},
        {"#! --fresh\n", 1, "--fresh cannot be set by a script"},
        {"#! --scene=Menu\n", 1, "--scene cannot be set by a script"},
        {"#! --help\n", 1, "--help cannot be set by a script"},
        {"#! --memory lots\n", 1, "--memory"},
        {"#! --frame-time -1\n", 1, "--frame-time"},
        {"#! --screen wide\n", 1, "expected WIDTHxHEIGHT"},
        {"#! --language\n", 1, "--language"},
        {"#! Turkish\n", 1, "Turkish"},
        {"#!\n", 1, "expected run options after #!"},
        {"#! --language \"Turkish\n", 1, "a quoted text is not closed"},
        {"wait 1\n#! --seed 2\n", 2, "run options (#!) go at the top of the script"},
        {"#! --seed 2\n#! --language Turkish --seed 3\n", 2, "--seed is set on line 1 already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            parsePlaytest(c.script, "t.play");
            ADD_FAILURE() << "parsed";
        } catch (const ScriptError& e) {
            // ASSERT leaves the test at once, which keeps front() from being called on an empty
            // list.
            ASSERT_EQ(e.problems().size(), 1u);
            const std::string& p = e.problems().front();
            const std::string where = "t.play:" + std::to_string(c.line) + ": ";
            EXPECT_EQ(p.rfind(where, 0), 0u) << p;
            EXPECT_NE(p.find(c.problem), std::string::npos) << p;
        }
    }
}

TEST(PlaytestScript, ListsEveryBadLine) {
    try {
        parsePlaytest("wait 1\njump\nwait 2\nclick\n", "many.play");
        FAIL() << "parsed";
    } catch (const ScriptError& e) {
        ASSERT_EQ(e.problems().size(), 2u);
        EXPECT_EQ(e.problems()[0].rfind("many.play:2: ", 0), 0u);
        EXPECT_EQ(e.problems()[1].rfind("many.play:4: ", 0), 0u);
        EXPECT_NE(std::string(e.what()).find("many.play:4: "), std::string::npos);
    }
}

TEST(PlaytestScript, LoadsAFileOrSaysItCannot) {
    const std::string path = ::testing::TempDir() + "/load_test.play";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(path) << "wait 1\nprint scene\n";
    EXPECT_EQ(loadPlaytest(path).steps.size(), 2u);
    EXPECT_EQ(loadPlaytest(path).file, path);
    try {
        loadPlaytest(::testing::TempDir() + "/no_such.play");
        FAIL() << "loaded";
    } catch (const ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot read the script"), std::string::npos);
    }
}

// A folder of scripts that play one another, written fresh for each test.
class PlayedScripts : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test its own folder: ctest runs them side by side.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            std::filesystem::path(::testing::TempDir()) / (std::string("played_") + info->name());
        // Clears what an earlier run left behind; a folder that does not exist is not an error.
        // create_directories then makes dir_ itself along with "moves".
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "moves");
    }
    // Returns the full path so that the call can be passed straight to loadPlaytest. A stream does
    // not create folders, so a name may use the "moves" subfolder from SetUp but no other. Writing
    // the same name again replaces the file.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).string();
    }
    // An empty result means the script loaded without a ScriptError.
    std::vector<std::string> problemsOf(const std::string& file) {
        try {
            loadPlaytest(file);
        } catch (const ScriptError& e) {
            return e.problems();
        }
        return {};
    }
    std::filesystem::path dir_;
};

TEST_F(PlayedScripts, ReadsThePlayedScriptFromThePlayingScriptsFolder) {
    write("moves/drive.play", "wait 1\nclick Hud/Hook\n");
    // The play path is relative to the folder of main.play, not to the working directory of the
    // test.
    const PlaytestScript script =
        loadPlaytest(write("main.play", "wait 2\nplay moves/drive.play\n"));
    ASSERT_EQ(script.steps.size(), 2u);
    const Play& play = std::get<Play>(script.steps[1].command);
    // The played script is already parsed when loading returns, and it hangs off the Play command
    // as a nested script with its own file name and steps.
    ASSERT_TRUE(play.script);
    EXPECT_EQ(play.script->file, (dir_ / "moves/drive.play").string());
    ASSERT_EQ(play.script->steps.size(), 2u);
    EXPECT_EQ(std::get<Click>(play.script->steps[1].command).path, "Hud/Hook");
}

TEST_F(PlayedScripts, NamesWhatIsWrongWithAPlayedScript) {
    write("bad.play", "wait 1\njump\n");
    write("options.play", "#! --seed 3\nwait 1\n");
    // A script that plays itself would load without end, so the limit on nesting depth is what
    // stops it and gives the expected problem.
    write("self.play", "play self.play\n");
    // The location shows where the fault lies: a missing file is blamed on the play line in
    // main.play, while a bad line inside a played script is reported under that script's own name
    // and line, here bad.play:2.
    const struct {
        std::string line;
        std::string problem;
    } cases[] = {
        {"play missing.play", "main.play:1: cannot read the script"},
        {"play bad.play", "bad.play:2: unknown command \"jump\""},
        {"play options.play", "sets run options (#!)"},
        {"play self.play", "nests more than 8 scripts deep"},
    };
    for (const auto& c : cases) {
        // main.play is overwritten for each case, while the three scripts written above stay in
        // place.
        const std::vector<std::string> problems = problemsOf(write("main.play", c.line + "\n"));
        // Guards the front() calls below, and fails the test if the script loaded after all.
        ASSERT_FALSE(problems.empty()) << c.line;
        EXPECT_NE(problems.front().find(c.problem), std::string::npos)
            << c.line << " -> " << problems.front();
    }
}

}  // namespace
}  // namespace offroad
