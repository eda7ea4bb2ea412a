#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "game/flow/PauseResumeMenu.h"

namespace offroad::test {

// Stands in for the info text channel "InfoText": keeps the keys it is sent.
class InfoTextCatcher : public Component {
    OFFROAD_COMPONENT(InfoTextCatcher)
  public:
    std::vector<std::string> keys;
    void LangThis(std::string key) { keys.push_back(std::move(key)); }
};

// What a mission behaviour needs of a level: the level controller on "GameCanvas" (without a
// HUD, so it only holds the outcome flags), the info text channel, and every log line captured.
class LevelFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    LevelFixture() {
        rt.log().addSink(&log);
        GameObject& canvas = rt.createObject("GameCanvas");
        canvas.setTag("GameController");
        auto& scaler = canvas.addComponent<CanvasScaler>();
        controller = &canvas.addComponent<PauseResumeMenu>();
        controller->myScale = &scaler;
        info = &rt.createObject("InfoText").addComponent<InfoTextCatcher>();
    }

    // A trigger volume centred at `position`.
    GameObject& volume(const char* name, const Vec3& position, const Vec3& size = {4, 4, 4}) {
        GameObject& v = rt.createObject(name);
        v.transform().setPosition(position);
        auto& box = v.addComponent<BoxCollider>();
        box.setSize(size);
        box.setTrigger(true);
        return v;
    }
    // The full-screen "MenuDarkPanel", clear, first of a HUD's `siblings` + 1 panels.
    Image& darkPanel(int siblings = 1) {
        GameObject& hud = rt.createObject("Hud");
        Image& panel = rt.createObject("MenuDarkPanel", &hud.transform()).addComponent<Image>();
        panel.color = Color(0, 0, 0, 0);
        for (int i = 0; i < siblings; ++i)
            rt.createObject("HudPanel", &hud.transform());
        return panel;
    }
    // A kinematic body with its tag on the body and a second collider on a child, as a
    // vehicle's wheels and cabin are.
    GameObject& body(const char* tag, const Vec3& position) {
        GameObject& b = rt.createObject(tag);
        b.setTag(tag);
        b.transform().setPosition(position);
        b.addComponent<Rigidbody>().setKinematic(true);
        b.addComponent<BoxCollider>();
        rt.createObject("Part", &b.transform()).addComponent<BoxCollider>().setCenter({0, -1, 0});
        return b;
    }
    void moveTo(GameObject& object, const Vec3& position, int frames = 3) {
        object.transform().setPosition(position);
        rt.runFrames(frames, kFrame);
    }
    bool finished() const { return controller->GameFinished && controller->pause; }
    void playSeconds(float seconds) {
        rt.runFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame);
    }

    CaptureSink log;  // outlives the runtime, which may still log as it tears down
    Runtime rt;
    PauseResumeMenu* controller = nullptr;
    InfoTextCatcher* info = nullptr;
};

}  // namespace offroad::test
