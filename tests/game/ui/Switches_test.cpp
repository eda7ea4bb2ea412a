/*
 * Exercises small interface components one at a time: a sliding switch, a frame rate counter, a
 * text with links, and the sound and link buttons of a settings panel. Each test builds its
 * objects in code on a runtime of its own, acts through a toggle, a click or a message, and runs
 * frames where the effect takes time. Results are read from the components themselves or from the
 * audio and URL services, whose request list stands in for a browser.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ui/AudioController.h"
#include "game/ui/FpsShow.h"
#include "game/ui/LinkTMP.h"
#include "game/ui/SocialButton.h"
#include "game/ui/SwitchToggle.h"

namespace offroad {
namespace {

// At this step the fifth of a second that a slide takes is 10 frames. Five frames are therefore
// halfway, and the runs of 12 leave two to spare.
constexpr float kFrame = 0.02f;

// A switch: a toggle with a background image whose child is the handle, 30 units left of centre.
struct SwitchFixture {
    Runtime rt;
    Toggle* toggle = nullptr;
    RectTransform* handle = nullptr;
    Image* background = nullptr;
    SwitchToggle* switcher = nullptr;

    explicit SwitchFixture(bool startOn) {
        GameObject& object = rt.createObject("Switch");
        toggle = &object.addComponent<Toggle>();
        // Sets the starting state without raising a change event, so the switch has to read it
        // from the toggle when it wakes.
        toggle->setIsOnWithoutNotify(startOn);
        background = &object.addComponent<Image>();
        background->color = {0.5f, 0.5f, 0.5f, 1};
        GameObject& knob = rt.createObject("Handle", &object.transform());
        handle = &knob.addComponent<RectTransform>();
        // The y of 4 is there to show that only x is mirrored: the handle moves between (-30, 4)
        // and (30, 4).
        handle->anchoredPosition = {-30, 4};
        knob.addComponent<Image>();
        object.setActive(false);  // fields are set before it wakes, as a scene file sets them
        switcher = &object.addComponent<SwitchToggle>();
        switcher->uiHandleRectTransform = Ref<RectTransform>(handle);
        object.setActive(true);
    }
};

TEST(SwitchToggleTest, SlidesTheHandleToItsMirrorInAFifthOfASecond) {
    SwitchFixture s(false);
    s.toggle->setIsOn(true);
    EXPECT_TRUE(s.switcher->running());
    s.rt.runFrames(5, kFrame);  // halfway: the ease is symmetric
    EXPECT_NEAR(s.handle->anchoredPosition.x, 0, 0.5f);
    s.toggle->setIsOn(false);  // ignored while it slides
    s.rt.runFrames(7, kFrame);
    EXPECT_FALSE(s.switcher->running());
    EXPECT_EQ(s.handle->anchoredPosition, Vec2(30, 4));
    EXPECT_EQ(s.background->color, s.switcher->backgroundActiveColor);
    // The ignored change left the toggle off under a switch that shows on; each change from here
    // still mirrors the handle and colours the background for the new state.
    s.toggle->setIsOn(true);
    s.rt.runFrames(12, kFrame);
    EXPECT_EQ(s.handle->anchoredPosition, Vec2(-30, 4));
    s.toggle->setIsOn(false);
    s.rt.runFrames(12, kFrame);
    EXPECT_EQ(s.handle->anchoredPosition, Vec2(30, 4));
    // This is the gray the fixture gave the image before the switch woke, so the off colour is the
    // image's own and not a fixed one.
    EXPECT_EQ(s.background->color, Color(0.5f, 0.5f, 0.5f, 1));
}

TEST(SwitchToggleTest, ASwitchThatStartsOnShowsItAtOnce) {
    SwitchFixture s(true);
    s.rt.runFrames(12, kFrame);
    // The handle was placed at -30, so 30 is its mirrored place, reached without any change of the
    // toggle.
    EXPECT_EQ(s.handle->anchoredPosition.x, 30);
    EXPECT_EQ(s.background->color, s.switcher->backgroundActiveColor);
}

TEST(FpsShowTest, ShowsTheSmoothedFrameRateAndGoesWithoutItsText) {
    Runtime rt;
    GameObject& counter = rt.createObject("Fps");
    Text& text = counter.addComponent<Text>();
    auto& fps = counter.addComponent<FpsShow>();
    fps.mytext = Ref<Text>(&text);
    // One frame of 0.02 s means a rate of 50. The value is smoothed, so many frames are run to let
    // it settle within the tolerance.
    rt.runFrames(200, 0.02f);
    EXPECT_NEAR(fps.framesPerSecond(), 50, 0.1f);
    EXPECT_EQ(text.text, "50.0");
    GameObject& lonely = rt.createObject("Lonely");
    lonely.addComponent<FpsShow>();
    // The Ref turns false once its object is destroyed, so it can be tested after the frame, where
    // the plain reference could not be used.
    Ref<GameObject> kept(&lonely);
    rt.frame(0.02f);
    EXPECT_FALSE(kept);
}

TEST(LinkTMPTest, OpensTheLinkUnderThePointerOverHttpsOnly) {
    Runtime rt;
    GameObject& object = rt.createObject("Credits");
    Text& text = object.addComponent<Text>();
    // The click positions below depend on this width: x 85 falls on character 8, the "s" of
    // "site", and x 125 on character 12, the space after it. Tags take up no width and are not
    // counted.
    text.fontSize = 20;  // 10 units a character
    text.text = "See <b>our</b> <link=\"www.example.com\">site</link> or <link=\"\">none</link>";
    auto& links = object.addComponent<LinkTMP>();
    links.textMessage = Ref<Text>(&text);
    struct Case {
        float x;
        std::vector<std::string> opened;
    };
    // "See our " is 8 characters, "site" 8 to 11, " or " 12 to 15, "none" 16 to 19.
    const Case cases[] = {{5, {}}, {85, {"https://www.example.com"}}, {125, {}}, {165, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The service keeps requests from earlier cases, so only those added after this count
        // belong to the current click.
        const std::size_t before = rt.service<UrlOpener>().requests().size();
        links.OnPointerClick({c.x, 0, 0});
        std::vector<std::string> opened;
        for (std::size_t i = before; i < rt.service<UrlOpener>().requests().size(); ++i)
            opened.push_back(rt.service<UrlOpener>().requests()[i].target);
        EXPECT_EQ(opened, c.opened);
    }
    // An http address has its scheme replaced and an https one is left alone; the click on "site"
    // above covers an address with no scheme.
    EXPECT_EQ(LinkTMP::secureAddress("http://plain.example.com/a"), "https://plain.example.com/a");
    EXPECT_EQ(LinkTMP::secureAddress("https://safe.example.com"), "https://safe.example.com");
}

TEST(SettingsButtonsTest, TheSoundButtonTogglesTheGlobalPauseAndEmptyLinksOpenNothing) {
    Runtime rt;
    GameObject& panel = rt.createObject("Settings");
    panel.addComponent<AudioController>();
    auto& social = panel.addComponent<SocialButton>();
    rt.sendMessage(panel, "ToggleAudio");
    EXPECT_TRUE(rt.service<AudioService>().paused());
    rt.sendMessage(panel, "ToggleAudio");
    EXPECT_FALSE(rt.service<AudioService>().paused());
    // Neither link has been set at this point, so both messages must leave the request list empty.
    rt.sendMessage(panel, "LinkPhotos");
    rt.sendMessage(panel, "LinkPosts");
    EXPECT_TRUE(rt.service<UrlOpener>().requests().empty());
    social.postsLink = "http://example.com/posts";
    rt.sendMessage(panel, "LinkPosts");
    // An ASSERT, because the next line indexes the first request and must not run on an empty
    // list.
    ASSERT_EQ(rt.service<UrlOpener>().requests().size(), 1u);
    EXPECT_EQ(rt.service<UrlOpener>().requests()[0].target, "https://example.com/posts");
}

}  // namespace
}  // namespace offroad
