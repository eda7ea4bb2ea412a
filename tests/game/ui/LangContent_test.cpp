// The info text channel and the tutorial's hint volumes in the built-in content, played through
// the runtime over the real scenes and the real localisation file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/EngineError.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/ui/GetLang.h"
#include "game/ui/Lang.h"
#include "game/ui/LangFile.h"
#include "game/ui/typeWriter.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLetterSeconds = 0.05f;

// Sits beside the channel's own components on "InfoText" and keeps the keys it is sent.
class SentKeys : public Component {
    OFFROAD_COMPONENT(SentKeys)
  public:
    std::vector<std::string> keys;
    void LangThis(std::string key) { keys.push_back(std::move(key)); }
};
OFFROAD_REGISTER(SentKeys, Component) {
    t.handler("LangThis", &SentKeys::LangThis);
}

class LangContentTest : public ::testing::Test {
  protected:
    LangContentTest() {
        rt.log().addSink(&sink);
        rt.scenes().loadBuildList(std::filesystem::path(OFFROAD_CONTENT_DIR) / "build.json");
    }
    ~LangContentTest() override { EXPECT_EQ(sink.errorCount(), 0); }

    // Opens a level scene in its first mission, as the menu does, and plays its first frame.
    void enter(const std::string& scene) {
        rt.prefs().setInt("GameMode", 0);
        rt.prefs().setInt("LevelState", 0);
        ASSERT_TRUE(rt.scenes().loadNow(scene));
        rt.frame(kFrame);
        ASSERT_EQ(rt.scenes().activeSceneName(), scene);
    }
    // The text a device in `language` is to show for `key`, read from the same file.
    std::string textOf(const std::string& key, const std::string& language) {
        return Lang(rt, langFilePath(rt).string(), language, false).getString(key);
    }
    // The scene's player vehicle, made a kinematic body to be moved by hand whatever drives it
    // in the game.
    GameObject& playerBody() {
        GameObject* vehicle = rt.findWithTag("Player");
        if (!vehicle) throw EngineError("the scene has no vehicle tagged \"Player\"");
        Rigidbody* body = vehicle->getComponent<Rigidbody>();
        if (!body) {
            body = &vehicle->addComponent<Rigidbody>();
            vehicle->addComponent<BoxCollider>().setSize({2, 2, 4});
        }
        body->setKinematic(true);
        return *vehicle;
    }
    void play(float seconds) { rt.runFrames(static_cast<int>(seconds / kFrame) + 1, kFrame); }
    GameObject& channel() { return rt.require("InfoText"); }
    // The texts the channel logged from record `from` on.
    std::vector<std::string> infoTexts(std::size_t from = 0) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < sink.records.size(); ++i)
            if (sink.records[i].category == "infotext") out.push_back(sink.records[i].text);
        return out;
    }

    CaptureSink sink;
    Runtime rt;
};

// Every level has the channel on its canvas, on screen and wired to its panel: a key sent to
// "InfoText" is logged, typed out in full and faded in.
TEST_F(LangContentTest, EveryLevelTypesAMessageIntoItsFadingPanel) {
    for (const char* scene : {"Tutorial", "Level2", "Level3", "Level4", "Level5"}) {
        SCOPED_TRACE(scene);
        enter(scene);
        GameObject& info = channel();
        ASSERT_NE(info.getComponent<GetLang>(), nullptr);
        typeWriter& writer = info.requireComponent<typeWriter>();
        ASSERT_TRUE(writer.avatar && writer.parentm);
        EXPECT_NE(&writer.avatar->gameObject(), &writer.parentm->gameObject());
        EXPECT_FLOAT_EQ(writer.avatar->color.w, 0.0f) << "hidden until a message comes";
        const Vec3 scale = info.transform().lossyScale();
        EXPECT_GT(std::min({scale.x, scale.y}), 0.0f)
            << "not inside a group hidden by a zero scale";

        const std::string text = textOf("ShakeT", "English");
        ASSERT_FALSE(text.empty());
        play(0.2f);  // a hint volume around the vehicle's start has spoken by now
        const std::size_t sent = sink.records.size();
        rt.sendMessage(info, "LangThis", std::string("ShakeT"));
        play(static_cast<float>(text.size()) * kLetterSeconds + 0.5f);
        EXPECT_EQ(infoTexts(sent), std::vector<std::string>{text});
        EXPECT_EQ(info.requireComponent<Text>().text, text);
        EXPECT_NEAR(writer.avatar->color.w, 0.8f, 0.05f);
        EXPECT_FLOAT_EQ(writer.parentm->color.w, writer.avatar->color.w);
    }
}

// The player's vehicle driven from its start straight down the tutorial's route, back and down
// again, hears every tutorial hint once, the welcome first, where it starts.
TEST_F(LangContentTest, TheTutorialRouteSendsEveryHintOnce) {
    enter("Tutorial");
    auto& heard = channel().addComponent<SentKeys>();
    Transform& vehicle = playerBody().transform();
    rt.runFrames(2, kFrame);
    EXPECT_EQ(heard.keys, std::vector<std::string>{"tutoWelcome"}) << "heard at the start";

    // Along the road's waypoints, up to the fallen tree: the finale beyond it has a key of its own.
    std::vector<Vec3> road;
    const Transform& route = rt.require("States/State0/AutoRoute").transform();
    for (int i = 0; i <= 23; ++i)
        road.push_back(route.child(i).position());
    constexpr float kStride = 0.5f;
    auto drive = [&](const std::vector<Vec3>& points) {
        for (std::size_t i = 1; i < points.size(); ++i) {
            const float length = glm::distance(points[i - 1], points[i]);
            for (float d = 0; d < length; d += kStride) {
                vehicle.setPosition(math::lerp(points[i - 1], points[i], d / length));
                rt.frame(kFrame);
            }
        }
    };
    drive(road);
    std::reverse(road.begin(), road.end());
    drive(road);
    std::reverse(road.begin(), road.end());
    drive(road);

    std::map<std::string, int> times;
    for (const std::string& key : heard.keys)
        ++times[key];
    const std::map<std::string, int> once = {{"tutoWelcome", 1}, {"tutoSteer", 1},
                                             {"tutoCamera", 1},  {"tutoMud", 1},
                                             {"tutoHigh", 1},    {"tutoWinch", 1}};
    EXPECT_EQ(times, once);
}

// The hint heard where the vehicle starts is shown in the device's language; a language the file
// lacks shows English.
TEST_F(LangContentTest, TheWelcomeHintSpeaksTheDeviceLanguage) {
    struct Case {
        const char* device;
        const char* shown;  // the language whose text appears
    };
    const Case cases[] = {{"English", "English"},
                          {"Turkish", "Turkish"},
                          {"German", "German"},
                          {"French", "English"}};
    const std::string english = textOf("tutoWelcome", "English");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const bool fallsBack = std::string(c.device) != c.shown;
        rt.service<DeviceInfo>().systemLanguage = c.device;
        enter("Tutorial");
        // The vehicle starts inside the welcome volume, so the hint may already have spoken, with
        // the fallback's own error line; nothing else may have gone wrong.
        for (const LogRecord& r : sink.records) {
            if (r.level == LogLevel::Error &&
                r.text.find("The specified language does not exist") != 0)
                ADD_FAILURE() << r.text;
        }
        playerBody();
        play(4.0f);
        const std::string expected = textOf("tutoWelcome", c.shown);
        ASSERT_FALSE(expected.empty());
        if (std::string(c.shown) != "English") {
            EXPECT_NE(expected, english) << "translated";
        }
        EXPECT_EQ(channel().requireComponent<Text>().text, expected);
        EXPECT_EQ(infoTexts(), std::vector<std::string>{expected});
        EXPECT_EQ(sink.contains("It turns english"), fallsBack);
        sink.clear();  // the fallback's error lines are this case's to expect
    }
}

}  // namespace
}  // namespace offroad
