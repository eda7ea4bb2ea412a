/*
 * Covers how Lang turns a localisation document into the strings of one language, and what it logs
 * when that fails. Most tests write lang.xml into the fixture's folder, build a Lang through make,
 * then look at its strings and at the captured log records. The log is part of what is tested: its
 * line counts show that a problem is reported once and that the fallback to English is announced
 * only when it happens. The last constructor argument selects between reading a file and taking
 * the document text directly.
 */
#include "game/ui/Lang.h"

#include <gtest/gtest.h>

#include "tests/game/ui/LangFixture.h"

namespace offroad {
namespace {

using test::kTwoLanguages;

class LangTest : public test::LangFixture {
  protected:
    // The path goes in without its extension, and Lang reads lang.xml from it.
    Lang make(const std::string& language) {
        return Lang(rt, (dir / "lang").string(), language, false);
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const LogRecord& r : sink.records)
            if (r.level == LogLevel::Error) out.push_back(r.text);
        return out;
    }
};

TEST_F(LangTest, ReadsTheLanguageAskedFor) {
    writeLang(kTwoLanguages);
    Lang turkish = make("Turkish");
    EXPECT_EQ(turkish.getString("HeatHigh"), "Motor ısındı!");
    EXPECT_EQ(turkish.Strings.size(), 2u);
    // textAsset keeps the raw document, with both languages in it, while Strings holds just the
    // language asked for.
    EXPECT_EQ(turkish.textAsset, kTwoLanguages);
    // The inner text takes in the text of nested elements.
    EXPECT_EQ(make("English").getString("CamLocked"), "Camera locked.");
    // A successful read and lookup logs nothing at all.
    EXPECT_TRUE(sink.records.empty());
}

TEST_F(LangTest, AMissingLanguageFallsBackToEnglishWithTwoLogLines) {
    writeLang(kTwoLanguages);
    Lang lang = make("German");
    EXPECT_EQ(lang.getString("HeatHigh"), "Engine hot!");
    ASSERT_EQ(sink.records.size(), 2u);
    EXPECT_EQ(sink.records[0].level, LogLevel::Error);
    EXPECT_EQ(sink.records[0].text, "The specified language does not exist: German");
    EXPECT_EQ(sink.records[1].text, "It turns english");
}

TEST_F(LangTest, AKeyOnlyInEnglishIsEmptyInAnotherLanguage) {
    writeLang(kTwoLanguages);
    Lang turkish = make("Turkish");
    // The fallback replaces a whole missing language, not a single key: Turkish exists, so the
    // English text is not borrowed.
    EXPECT_EQ(turkish.getString("OnlyEnglish"), "");
    EXPECT_EQ(errors(),
              std::vector<std::string>{"The specified string does not exist: OnlyEnglish"});
}

// Without the fallback the lookup must neither go round for ever nor pretend it fell back.
TEST_F(LangTest, AFileWithoutEnglishIsReportedOnceAndReadsEmpty) {
    writeLang("<lang><Turkish><s name=\"HeatHigh\">Motor</s></Turkish></lang>");
    // German would need the fallback and English is the fallback itself. Both must end in the same
    // single error and an empty table.
    for (const char* language : {"German", "English"}) {
        SCOPED_TRACE(language);
        sink.clear();
        Lang lang = make(language);
        EXPECT_TRUE(lang.Strings.empty());
        const std::vector<std::string> logged = errors();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("lang.xml: no \"English\" element"), std::string::npos)
            << logged[0];
        EXPECT_FALSE(sink.contains("It turns english"));
    }
}

TEST_F(LangTest, ABrokenOrMissingFileIsReportedAndReadsEmpty) {
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
        const char* expected;
    };
    // Lines and columns count from 1, and columns count bytes: the dotless i in the last row takes
    // two, so the stray byte after it is at column 3 + 2 + 1 = 6. The literal after 0xC7 is split
    // because the hex escape would otherwise take in the letter a that follows.
    const Case cases[] = {
        {"unclosed element", "<lang>\n  <English>\n    <s name=\"a\">x</t>\n</lang>",
         "lang.xml: line 3, column 20: not well-formed XML: Start-end tags mismatch"},
        {"not XML at all", "",
         "lang.xml: line 1, column 1: not well-formed XML: No document element found"},
        {"no file", nullptr, "lang.xml: the localisation file cannot be read"},
        // Each a way a byte sequence fails to be UTF-8, after text that is.
        {"a legacy code page",
         "<lang>\n<English><s name=\"a\">\xC7"
         "amur \xFD</s>",
         "lang.xml: line 2, column 22: not UTF-8 (byte 0xC7)"},
        {"a cut sequence", "<lang>\n<English>\xC3", "line 2, column 10: not UTF-8 (byte 0xC3)"},
        {"an overlong slash", "<lang>\xC0\xAF", "line 1, column 7: not UTF-8 (byte 0xC0)"},
        {"a surrogate", "<lang>\xED\xA0\x80", "line 1, column 7: not UTF-8 (byte 0xED)"},
        {"past U+10FFFF", "<a>\xF4\x90\x80\x80", "line 1, column 4: not UTF-8 (byte 0xF4)"},
        {"a stray continuation", "<a>ı\x80", "line 1, column 6: not UTF-8 (byte 0x80)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous row's file first, or the row without a file would read that one.
        std::filesystem::remove(dir / "lang.xml");
        if (c.text) writeLang(c.text);
        sink.clear();
        Lang lang = make("Turkish");
        EXPECT_TRUE(lang.Strings.empty());
        EXPECT_EQ(lang.getString("a"), "");
        const std::vector<std::string> logged = errors();
        ASSERT_EQ(logged.size(), 2u);  // the file once, the lookup once
        EXPECT_NE(logged[0].find(c.expected), std::string::npos) << logged[0];
    }
}

// A slip in one string loses only that string, and says where it is, whatever line ends the
// translator's editor writes.
TEST_F(LangTest, SlipsInsideALanguageAreSkippedWithAWarning) {
    const std::string file = R"(<lang>
  <English>
    <s name="HeatHigh">first</s>

    stray words
    <s>no key</s>
    <s name="HeatHigh">second</s>
    <!-- a translator's note -->
    <s name="CamLocked">locked</s>
  </English>
</lang>)";
    // The same text with CRLF endings must give the same line numbers, so each pair has to count
    // as one line end. writeLang writes in binary mode, which keeps these bytes as they are.
    std::string crlf;
    for (char c : file)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& text : {file, crlf}) {
        SCOPED_TRACE(text == crlf ? "CRLF" : "LF");
        writeLang(text);
        sink.clear();
        Lang lang = make("English");
        EXPECT_EQ(lang.getString("HeatHigh"), "first");
        EXPECT_EQ(lang.getString("CamLocked"), "locked");
        EXPECT_EQ(lang.Strings.size(), 2u);
        std::vector<std::string> warnings;
        // Lang logs these slips as warnings and carries on, whereas LangCheckTest expects the
        // checker to report the same slips as errors.
        for (const LogRecord& r : sink.records)
            if (r.level == LogLevel::Warning)
                warnings.push_back(r.text.substr(r.text.find("lang.xml")));
        EXPECT_EQ(warnings,
                  (std::vector<std::string>{
                      "lang.xml: line 5: text directly inside English is not a string element; "
                      "skipped",
                      "lang.xml: line 6: <s> in English has no \"name\" attribute; skipped",
                      "lang.xml: line 7: key \"HeatHigh\" appears twice in English; the first "
                      "text is kept"}));
    }
}

TEST_F(LangTest, WebTextIsReadWithoutTheFileAndWithoutFallback) {
    writeLang(kTwoLanguages);
    // Here the second argument is the document itself. The key k is not in the file on disk, so
    // finding it proves that the text was used.
    Lang web(rt, "<lang><English><s name=\"k\">from the web</s></English></lang>", "English", true);
    EXPECT_EQ(web.getString("k"), "from the web");
    EXPECT_TRUE(web.textAsset.empty());

    sink.clear();
    // English is present in this text, yet the table stays empty and the line announcing the
    // fallback is not logged.
    Lang missing(rt, kTwoLanguages, "German", true);
    EXPECT_TRUE(missing.Strings.empty());
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.records[0].text, "The specified language does not exist: German");
}

TEST_F(LangTest, AByteOrderMarkIsNotPartOfTheDocument) {
    // The three bytes EF BB BF stand before the opening tag. They must neither stop the parser nor
    // be reported as an encoding error.
    writeLang("\xEF\xBB\xBF" + std::string(kTwoLanguages));
    EXPECT_EQ(make("Turkish").getString("HeatHigh"), "Motor ısındı!");
    EXPECT_EQ(sink.errorCount(), 0);
}

}  // namespace
}  // namespace offroad
