/*
 * Runs the localisation checker over small files written to each test's own folder and compares
 * the full list of problems, with severity, line and wording. The helpers language and file
 * assemble a document from the keys the game's code sends, and check writes it, runs the checker
 * and turns each problem into one comparable line. Further tests cover a file that does not exist,
 * the shipped localisation file, and the collecting of keys from scene objects.
 */
#include "game/ui/LangCheck.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneLoader.h"
#include "tests/game/ui/LangFixture.h"

namespace offroad {
namespace {

// A language element with every key the game's code sends, plus `extra` strings.
std::string language(const std::string& name, const std::string& extra = "",
                     const std::string& skip = "") {
    std::string out = "  <" + name + ">\n";
    for (const std::string& key : keysSentByCode())
        if (key != skip) out += "    <s name=\"" + key + "\">" + key + " text</s>\n";
    return out + extra + "  </" + name + ">\n";
}

std::string file(const std::string& languages) {
    return "<lang>\n" + languages + "</lang>\n";
}

class LangCheckTest : public test::LangFixture {
  protected:
    std::vector<std::string> check(const std::string& text,
                                   const std::vector<std::string>& contentKeys = {}) {
        writeLang(text);
        std::vector<std::string> out;
        for (const ContentProblem& p : checkLangFile(dir / "lang.xml", contentKeys)) {
            // Cuts off the temporary folder, which differs in every run. Each problem's text has
            // to name lang.xml, because substr throws when find comes back with npos.
            std::string line = p.text().substr(p.text().find("lang.xml"));
            out.push_back((p.warning ? "warning: " : "error: ") + line);
        }
        return out;
    }
};

TEST_F(LangCheckTest, ReportsEachProblemOfTheFile) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> contentKeys;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"complete", file(language("English") + language("Turkish")), {}, {}},
        {"not well-formed",
         "<lang>\n<English>\n</lang>",
         {},
         {"error: lang.xml: line 3, column 3: not well-formed XML: Start-end tags mismatch"}},
        {"ISO-8859-9 bytes under a UTF-8 declaration",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lang>\n<English>\n<s name=\"a\">Motor "
         "\xFD\xFEInd\xFD</s>",
         {},
         {"error: lang.xml: line 4, column 19: not UTF-8 (byte 0xFD); the file must be saved as "
          "UTF-8, whatever its declaration says"}},
        {"no English",
         file(language("Turkish")),
         {},
         {"error: lang.xml: no \"English\" element: English is the language every device falls "
          "back on, so every text would read empty"}},
        {"a content key missing in English",
         file(language("English")),
         {"tutoA"},
         {"error: lang.xml: line 2: key \"tutoA\" is sent by the game but missing in English"}},
        {"a code key missing in English",
         file(language("English", "", "ShakeT")),
         {},
         {"error: lang.xml: line 2: key \"ShakeT\" is sent by the game but missing in English"}},
        {"keys missing in another language",
         file(language("English", "    <s name=\"extra\">x</s>\n") +
              language("German", "", "AgacYok")),
         {},
         {"warning: lang.xml: line 13: key \"AgacYok\" is missing in German: a device in German "
          "shows an empty text",
          "warning: lang.xml: line 13: key \"extra\" is missing in German: a device in German "
          "shows an empty text"}},
        {"slips inside a language",
         file(language("English", "    <s name=\"HeatHigh\">again</s>\n    loose\n    <s>x</s>\n")),
         {},
         {"error: lang.xml: line 11: key \"HeatHigh\" appears twice in English; the first text is "
          "kept",
          "error: lang.xml: line 12: text directly inside English is not a string element; skipped",
          "error: lang.xml: line 13: <s> in English has no \"name\" attribute; skipped"}},
        {"a language twice",
         file(language("English") + "  <English/>\n"),
         {},
         {"error: lang.xml: line 12: English appears again; only the first English element is "
          "read"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the whole list, so an additional problem or a different order fails as well.
        EXPECT_EQ(check(c.text, c.contentKeys), c.expected);
    }
}

TEST_F(LangCheckTest, AMissingFileIsAnError) {
    const auto problems = checkLangFile(dir / "none.xml", {});
    // Just one problem is expected, not another for each key that could not be found.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].reason, "the localisation file cannot be read");
    EXPECT_FALSE(problems[0].warning);
}

// The shipped file has every key the game sends, in every language it has.
TEST(LangContent, TheGameFileHasEveryKeyInEveryLanguage) {
    const auto file = std::filesystem::path(OFFROAD_CONTENT_DIR) / "lang.xml";
    // Warnings fail this test as well as errors, so a translation that lacks a code key is caught
    // here. Each problem is added as a failure of its own, which lists them all in one run.
    for (const ContentProblem& p : checkLangFile(file, {}))
        ADD_FAILURE() << p.text();
}

TEST_F(LangCheckTest, CollectsTheKeysScenesSend) {
    SceneLoader loader(rt, dir);
    const auto roots = loader.loadText(R"({ "name": "Level", "objects": [
        { "name": "InfoText" },
        { "name": "State0", "active": false, "children": [
            { "name": "Hint", "components": [ { "type": "TextTrigger", "s": "tutoHigh" } ] },
            { "name": "Hint2", "components": [ { "type": "TextTrigger", "s": "tutoHigh" } ] } ] },
        { "name": "Help", "components": [ { "type": "Button", "onClick": [
            { "target": "InfoText", "message": "LangThis", "argument": "tutoWinch" },
            { "target": "InfoText", "message": "Writeit", "argument": "not a key" } ] } ] }
    ] })",
                                       "Level.json");
    // The hints sit under an inactive object and still count, and tutoHigh is listed once although
    // two triggers send it. The argument of Writeit is left out, because only LangThis carries a
    // key.
    EXPECT_EQ(keysSentByContent(roots), (std::vector<std::string>{"tutoHigh", "tutoWinch"}));
}

}  // namespace
}  // namespace offroad
