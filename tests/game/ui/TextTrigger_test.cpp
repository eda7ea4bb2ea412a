#include "game/ui/TextTrigger.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Stands in for the info text channel: keeps the keys it is sent.
class KeyCatcher : public Component {
    OFFROAD_COMPONENT(KeyCatcher)
  public:
    std::vector<std::string> keys;
    void LangThis(std::string key) { keys.push_back(std::move(key)); }
};
OFFROAD_REGISTER(KeyCatcher, Component) {
    t.handler("LangThis", &KeyCatcher::LangThis);
}

// A hint volume at the origin and bodies that drive through it along x.
class TextTriggerTest : public ::testing::Test {
  protected:
    TextTriggerTest() {
        channel = &rt.createObject("InfoText").addComponent<KeyCatcher>();
        GameObject& volume = rt.createObject("HintZone");
        auto& box = volume.addComponent<BoxCollider>();
        box.setSize({4, 4, 4});
        box.setTrigger(true);
        volume.addComponent<TextTrigger>().s = "tutoHigh";
    }
    // A kinematic body with a cabin box and a wheel box on a child, like a vehicle.
    GameObject& vehicle(const char* tag) {
        GameObject& body = rt.createObject(tag);
        body.setTag(tag);
        body.transform().setPosition({-10, 0, 0});
        body.addComponent<Rigidbody>().setKinematic(true);
        body.addComponent<BoxCollider>();
        rt.createObject("Wheel", &body.transform())
            .addComponent<BoxCollider>()
            .setCenter({0, -1, 0});
        return body;
    }
    void driveThrough(GameObject& body) {
        for (float x : {-10.0f, 0.0f, 10.0f}) {
            body.transform().setPosition({x, 0, 0});
            rt.runFrames(3, kFrame);
        }
    }

    Runtime rt;
    KeyCatcher* channel = nullptr;
};

TEST_F(TextTriggerTest, SendsItsKeyOnceHoweverOftenThePlayerEnters) {
    GameObject& player = vehicle("Player");
    driveThrough(player);
    EXPECT_EQ(channel->keys, std::vector<std::string>{"tutoHigh"});
    driveThrough(player);
    driveThrough(player);
    EXPECT_EQ(channel->keys, std::vector<std::string>{"tutoHigh"});
}

TEST_F(TextTriggerTest, OtherBodiesSendNothing) {
    driveThrough(vehicle("Untagged"));
    driveThrough(vehicle("Tree"));
    EXPECT_TRUE(channel->keys.empty());
    driveThrough(vehicle("Player"));
    EXPECT_EQ(channel->keys, std::vector<std::string>{"tutoHigh"});
}

}  // namespace
}  // namespace offroad
