// The info text channel: "LangThis" on "InfoText" through GetLang, typeWriter and typeText.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/DeviceInfo.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/ui/GetLang.h"
#include "game/ui/typeText.h"
#include "game/ui/typeWriter.h"
#include "tests/game/ui/LangFixture.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
const std::string kForty = "Keep the engine cool or it will give up.";  // 40 letters
const std::string kTurkish = "Motor ısındı, suya gir!";                 // 23 letters, 26 bytes

// Builds the channel as one object carrying Text, GetLang and typeWriter, with the two panel
// images as its children. A message goes in through say, and run then plays the frames that type
// it, hold it and fade it.
class InfoTextTest : public test::LangFixture {
  protected:
    InfoTextTest() {
        // Heat is in both languages, so the text shown tells which one was read. Short is left out
        // of Turkish for the missing-key case below.
        writeLang(R"(<lang>
  <English>
    <s name="Forty">Keep the engine cool or it will give up.</s>
    <s name="Short">Hi</s>
    <s name="Heat">Engine hot!</s>
  </English>
  <Turkish>
    <s name="Forty">Motoru serin tut.</s>
    <s name="Heat">Motor ısındı, suya gir!</s>
  </Turkish>
</lang>)");
        info = &rt.createObject("InfoText");
        text = &info->addComponent<Text>();
        info->addComponent<GetLang>();
        writer = &info->addComponent<typeWriter>();
        // Both images start at alpha 0. The panel has a colour unlike the avatar's, so a test can
        // see that fading changes the panel's alpha and leaves its red, green and blue alone.
        writer->parentm = &image("Panel", {0.1f, 0.2f, 0.3f, 0.0f});
        writer->avatar = &image("Avatar", {1, 1, 1, 0});
    }
    RawImage& image(const char* name, Color color) {
        auto& raw = rt.createObject(name, &info->transform()).addComponent<RawImage>();
        raw.color = color;
        return raw;
    }
    void say(const std::string& key) { rt.sendMessage(*info, "LangThis", key); }
    void run(double seconds) {
        // Rounds instead of truncating, because the float 1/60 lies slightly above the true value:
        // 1.9 / kFrame comes out just under 114 and truncation would lose a frame.
        rt.runFrames(static_cast<int>(std::lround(seconds / kFrame)), kFrame);
    }
    float alpha() const { return writer->avatar->color.w; }

    GameObject* info = nullptr;
    Text* text = nullptr;
    typeWriter* writer = nullptr;
};

TEST_F(InfoTextTest, AFortyLetterMessageIsCompleteAfterTwoSecondsAndFadesAfterSeven) {
    say("Forty");
    EXPECT_TRUE(writer->Show);
    // Letter n appears n * 0.05 s after the message, so 1.9 s shows 38 letters and 2.0 s all 40.
    run(1.9);
    EXPECT_EQ(text->text, kForty.substr(0, 38));
    run(0.1);
    EXPECT_EQ(text->text, kForty);
    EXPECT_NEAR(alpha(), 0.8f, 0.01f);
    EXPECT_EQ(writer->parentm->color, Color(0.1f, 0.2f, 0.3f, alpha()));

    run(4.9);  // 6.9 s after the message
    EXPECT_TRUE(writer->Show);
    const float held = alpha();
    EXPECT_NEAR(held, 0.8f, 0.01f);
    EXPECT_EQ(text->text, kForty);
    // The hold lasts 5 s from the last letter and ends at 2 + 5 = 7 s, between the checks at 6.9 s
    // and 7.1 s. The 0.1 s of fading after it must already be visible.
    run(0.2);  // 7.1 s
    EXPECT_FALSE(writer->Show);
    EXPECT_LT(alpha(), held - 0.05f);
    EXPECT_EQ(writer->parentm->color, Color(0.1f, 0.2f, 0.3f, alpha()));
    EXPECT_EQ(text->text, "");
    run(30);
    EXPECT_LT(alpha(), 0.001f);
}

TEST_F(InfoTextTest, ASecondMessageAbandonsTheFirstAndTypesFromItsStart) {
    say("Forty");
    run(0.2);
    EXPECT_EQ(text->text, "Keep");
    say("Short");
    run(0.05);
    EXPECT_EQ(text->text, "H");
    run(0.05);
    EXPECT_EQ(text->text, "Hi");
    EXPECT_EQ(info->getComponents<typeText>().size(), 1u);
    // Long enough for the 40 letters of the first message to have finished, so a typer that
    // survived the second message would have changed the text by now.
    run(3);
    EXPECT_EQ(text->text, "Hi");
    EXPECT_TRUE(writer->Show);  // held 5 s after its own last letter
    // "Hi" was complete at 0.1 s, so its hold ends at 5.1 s and this check falls at 5.6 s. The
    // first message's own timing would have kept the panel up until 6.8 s.
    run(2.5);
    EXPECT_FALSE(writer->Show);
}

TEST_F(InfoTextTest, TypesTheDeviceLanguageALetterAtATime) {
    rt.service<DeviceInfo>().systemLanguage = "Turkish";
    say("Heat");
    EXPECT_EQ(info->getComponent<GetLang>()->currentLang, "Turkish");
    std::vector<std::string> shown;
    // 120 frames are 2 s, while 23 letters need 1.15 s. Each new text is kept once, so typing byte
    // by byte would give 26 steps instead of 23.
    for (int frame = 0; frame < 120; ++frame) {
        rt.frame(kFrame);
        if (!text->text.empty() && (shown.empty() || shown.back() != text->text))
            shown.push_back(text->text);
    }
    // One step per letter, each a whole-letter prefix of the text.
    ASSERT_EQ(shown.size(), 23u);
    for (const std::string& step : shown) {
        ASSERT_EQ(kTurkish.compare(0, step.size(), step), 0) << step;
        // A byte of the form 10xxxxxx continues a UTF-8 letter. If the next byte were one, this
        // step would have cut a two-byte letter such as the dotless i in half.
        if (step.size() < kTurkish.size()) {
            EXPECT_NE(static_cast<unsigned char>(kTurkish[step.size()]) & 0xC0, 0x80) << step;
        }
    }
    EXPECT_EQ(shown.back(), kTurkish);
    EXPECT_TRUE(sink.contains(kTurkish));
}

TEST_F(InfoTextTest, ADeviceLanguageMissingFromTheFileShowsEnglish) {
    rt.service<DeviceInfo>().systemLanguage = "German";
    say("Heat");
    run(1);
    EXPECT_EQ(text->text, "Engine hot!");
    EXPECT_TRUE(sink.contains("The specified language does not exist: German"));
    EXPECT_TRUE(sink.contains("It turns english"));
}

// An unknown key, a key the device's language lacks, a broken file: the panel comes up and
// holds, the text stays as it was, nothing fails.
TEST_F(InfoTextTest, AMessageWithoutTextHoldsThePanelOverTheOldText) {
    struct Case {
        const char* name;
        const char* language;
        const char* key;
        const char* file;  // null: the fixture's file
        const char* logged;
        // How often the line must appear for one message: a missing key is logged twice, a broken
        // file once.
        int times;
    };
    const Case cases[] = {
        {"unknown key", "English", "Nope", nullptr, "The specified string does not exist: Nope", 2},
        {"key only in English", "Turkish", "Short", nullptr,
         "The specified string does not exist: Short", 2},
        {"broken file", "English", "Short", "<lang><English>", "not well-formed XML", 1},
    };
    // The rows share one channel object, so text, Show and the log are reset before each message.
    // The broken file comes last because it overwrites the fixture's file for whatever follows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file) writeLang(c.file);
        rt.service<DeviceInfo>().systemLanguage = c.language;
        text->text = "old";
        writer->Show = false;
        sink.clear();
        say(c.key);
        run(1);
        EXPECT_EQ(text->text, "old");
        EXPECT_TRUE(writer->Show);
        // With no letters to type, the 5 s hold starts at once and has 4 s left after one second.
        EXPECT_NEAR(writer->counter, 4, 0.01);
        int seen = 0;
        for (const LogRecord& r : sink.records)
            if (r.text.find(c.logged) != std::string::npos) ++seen;
        EXPECT_EQ(seen, c.times);
    }
}

// No message is sent here: the first frame alone must start the fade from 0.8 and clear the text.
TEST_F(InfoTextTest, AtSceneStartThePanelFadesOutWhatItShowed) {
    writer->avatar->color.w = 0.8f;
    text->text = "left over";
    rt.frame(kFrame);
    EXPECT_FALSE(writer->Show);
    EXPECT_LT(alpha(), 0.8f);
    EXPECT_EQ(writer->parentm->color.w, alpha());
    EXPECT_EQ(text->text, "");
}

// No frame runs between the two messages, so "Hi" is logged when it is sent, even though the next
// message replaces it before a letter is typed.
TEST_F(InfoTextTest, EveryMessageIsLoggedAsAnInfoText) {
    say("Short");
    say("Heat");
    std::vector<std::string> infoTexts;
    for (const LogRecord& r : sink.records)
        if (r.category == "infotext") infoTexts.push_back(r.text);
    EXPECT_EQ(infoTexts, (std::vector<std::string>{"Hi", "Engine hot!"}));
}

}  // namespace
}  // namespace offroad
