// Plays the start of the game in a real window (CTest runs this under Xvfb with Mesa's software
// renderer), saves a picture at each stop of tests/window/Screenshots.play and checks what a
// person would see in it.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "app/RunGame.h"
#include "client/ClientError.h"
#include "client/GameWindow.h"
#include "engine/input/HudControl.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "game/flow/CanvasScaleRule.h"

namespace offroad {
namespace {

// A saved picture, read back from its file as a person's viewer would.
struct Picture {
    int width = 0, height = 0;
    std::vector<Vec3> pixels;

    static Picture load(const std::string& file) {
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
        if (!data) return p;
        for (int i = 0; i < p.width * p.height; ++i)
            p.pixels.emplace_back(data[3 * i] / 255.0f, data[3 * i + 1] / 255.0f,
                                  data[3 * i + 2] / 255.0f);
        stbi_image_free(data);
        return p;
    }
    // The share of pixels in the box (fractions of the picture) that `test` accepts.
    float share(float x0, float y0, float x1, float y1,
                const std::function<bool(const Vec3&)>& test) const {
        return share(ScreenRect{{x0 * width, y0 * height}, {x1 * width, y1 * height}}, test);
    }
    float share(const ScreenRect& r, const std::function<bool(const Vec3&)>& test) const {
        int hits = 0, all = 0;
        for (int y = std::max(0, int(r.min.y)); y < std::min(height, int(r.max.y)); ++y) {
            for (int x = std::max(0, int(r.min.x)); x < std::min(width, int(r.max.x)); ++x) {
                ++all;
                hits += test(pixels[std::size_t(y * width + x)]);
            }
        }
        return all ? float(hits) / float(all) : 0.0f;
    }
    Vec3 at(int x, int y) const { return pixels[std::size_t(y * width + x)]; }
};

bool differs(const Vec3& a, const Vec3& b) {
    return glm::length(a - b) > 0.08f;
}

// Wider than 2:1, as many phones are: the canvas scale rule's second branch.
constexpr glm::ivec2 kResized{1280, 560};

// What the canvas held when a picture was taken: each object's rectangle by path.
using Layout = std::map<std::string, ScreenRect>;

bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The driving controls a thumb reaches for: none may lie over another, and only the steering
// of the chosen kind shows (the on-screen wheel, a new player's default).
void expectHudControlsApart(const Layout& layout) {
    const std::string hud = "GameCanvas/InGame/DrivingHud/";
    EXPECT_FALSE(layout.contains(hud + "LeftP")) << "arrows shown beside the wheel";
    EXPECT_FALSE(layout.contains(hud + "RightP")) << "arrows shown beside the wheel";
    const char* controls[] = {"SteeringWheelP",
                              "GearShifter/HighSlot",
                              "GearShifter/NormalSlot",
                              "GearShifter/ReverseSlot",
                              "GasP",
                              "BrakeP",
                              "handBP",
                              "BoostP",
                              "HookButton",
                              "ViewButton",
                              "LockButton"};
    std::vector<std::pair<std::string, ScreenRect>> shown;
    for (const char* name : controls) {
        auto it = layout.find(hud + name);
        ASSERT_NE(it, layout.end()) << name << " is not on the canvas";
        shown.emplace_back(name, it->second);
    }
    auto pause = layout.find("GameCanvas/InGame/PauseButton");
    ASSERT_NE(pause, layout.end());
    shown.emplace_back("PauseButton", pause->second);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(overlap(shown[i].second, shown[j].second))
                << shown[i].first << " lies over " << shown[j].first;
    }
}

// The lightness of `c` as an eye weighs it.
float lightness(const Vec3& c) {
    return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
}

// How far apart the light and the dark parts of a rectangle are: the spread of its lightness
// between the 15th and the 85th percentile. A flat plate with a name on it has almost none; a
// picture (a rim and its spokes, a pedal's treads, a glyph on its button) has plenty.
float contrast(const Picture& p, const ScreenRect& r) {
    std::vector<float> light;
    for (int y = std::max(0, int(r.min.y)); y < std::min(p.height, int(r.max.y)); ++y) {
        for (int x = std::max(0, int(r.min.x)); x < std::min(p.width, int(r.max.x)); ++x)
            light.push_back(lightness(p.at(x, y)));
    }
    if (light.empty()) return 0.0f;
    std::sort(light.begin(), light.end());
    return light[light.size() * 85 / 100] - light[light.size() * 15 / 100];
}

// Every driving control shows a picture of what it is, not a plate.
void expectPictures(const Picture& p, const Layout& layout) {
    const std::string hud = "GameCanvas/InGame/DrivingHud/";
    for (const std::string& path :
         {hud + "SteeringWheelP", hud + "GasP", hud + "BrakeP", hud + "handBP", hud + "BoostP",
          hud + "HookButton", hud + "ViewButton", hud + "LockButton", hud + "Huds/Pitch",
          std::string("GameCanvas/InGame/PauseButton")}) {
        SCOPED_TRACE(path);
        auto it = layout.find(path);
        ASSERT_NE(it, layout.end());
        EXPECT_GT(contrast(p, it->second), 0.12f) << "a flat plate";
    }
}

class WindowScreenshots : public ::testing::Test {
  protected:
    void play() {
        std::ostringstream notices;
        GameWindow window({1280, 720, builtInContent(), false, false}, notices);
        RunWindow hooks;
        hooks.attach = [&](Runtime& rt) { window.attach(rt); };
        hooks.afterFrame = [&](Runtime& rt) {
            const bool open = window.pollEvents(rt);
            window.present(rt);
            return open;
        };
        hooks.screenshot = [&](Runtime& rt, const std::string& file) {
            // The last picture shows the inspector over the game, as F1 opens it.
            window.inspector().visible = file == "inspector.png";
            const std::string problem = window.screenshot(rt, file);
            Layout& layout = layouts[file];
            for (const CanvasNode& node : window.canvas()) {
                if (!node.object) continue;
                layout[node.object->path()] = node.rect;
                if (node.object->getComponent<Button>())
                    buttons[file].push_back(node.object->path());
                if (node.object->getComponent<Graphic>() || node.object->getComponent<HudControl>())
                    drawn[file].push_back(node.object->path());
            }
            if (file == "free.png") recordDisplayCarParts(rt);
            if (GameObject* canvas = rt.find("GameCanvas"))
                scaleFactors[file] = canvas->getComponent<CanvasScaler>()->scaleFactor;
            if (file == "inspector.png") window.resize(kResized.x, kResized.y);
            return problem;
        };
        RunOptions o;
        o.script = std::filesystem::path(OFFROAD_TEST_DIR) / "window/Screenshots.play";
        o.prefs.fresh = true;
        o.conditions.device.screen = "1280x720";
        std::ostringstream log, err;
        ASSERT_EQ(runGame(o, log, err, &hooks), ExitCode::Ok) << err.str() << log.str();
    }

    // The display vehicles only stand to be looked at: whatever they carry beyond meshes (a
    // body, a collider, a script) would fall, collide or run in the menu.
    void recordDisplayCarParts(Runtime& rt) {
        GameObject* cars = rt.find("CarList");
        if (!cars) return;
        std::function<void(GameObject&)> visit = [&](GameObject& o) {
            for (const auto& component : o.components()) {
                const Component* c = component.get();
                if (dynamic_cast<const MeshFilter*>(c) || dynamic_cast<const MeshRenderer*>(c))
                    ++displayMeshes;
                else if (!dynamic_cast<const Transform*>(c))
                    displayExtras.push_back(o.path());
            }
            for (int i = 0; i < o.transform().childCount(); ++i)
                visit(o.childObject(i));
        };
        visit(*cars);
    }

    // At least `least` of the rectangle of `path` stands out from the picture's background (its
    // corner): most of a button or a plate, a good part of a block of text.
    void expectShows(const Picture& p, const Layout& layout, const std::string& path,
                     float least = 0.3f) {
        SCOPED_TRACE(path);
        auto it = layout.find(path);
        ASSERT_NE(it, layout.end()) << "not on the canvas";
        const Vec3 background = p.at(2, 2);
        EXPECT_GT(p.share(it->second, [&](const Vec3& c) { return differs(c, background); }),
                  least);
    }

    // Over `rect` only the backdrop of the panel on top shows (its colour at the screen's left
    // edge, where no control lies): what the panel opened over is hidden.
    void expectOnlyBackdrop(const Picture& p, const ScreenRect& rect, const char* what) {
        const Vec3 backdrop = p.at(20, 360);
        EXPECT_LT(p.share(rect, [&](const Vec3& c) { return differs(c, backdrop); }), 0.05f)
            << what;
    }

    // Every button on the screen lies wholly on it, clear of every other one, so a tap lands on
    // the one the player aims at. Buttons moved wholly off the screen are put aside by the game.
    void expectButtonsApart(const std::string& file) {
        SCOPED_TRACE(file);
        const Layout& l = layouts[file];
        const ScreenRect screen{{0, 0}, {1280, 720}};
        std::vector<std::string> shown;
        for (const std::string& path : buttons[file]) {
            const ScreenRect& r = l.at(path);
            if (!overlap(r, screen)) continue;
            EXPECT_TRUE(screen.contains(r.min) && screen.contains(r.max)) << path << " is cut off";
            shown.push_back(path);
        }
        ASSERT_FALSE(shown.empty());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            for (std::size_t k = i + 1; k < shown.size(); ++k)
                EXPECT_FALSE(overlap(l.at(shown[i]), l.at(shown[k])))
                    << shown[i] << " overlaps " << shown[k];
        }
    }

    // The mission's message, typed out as the level opens, covers no part of the HUD.
    void expectMessageClearOfHud(const std::string& file) {
        SCOPED_TRACE(file);
        const Layout& l = layouts[file];
        ASSERT_TRUE(l.contains("GameCanvas/InfoPanel"));
        const ScreenRect& info = l.at("GameCanvas/InfoPanel");
        int hud = 0;
        for (const std::string& path : drawn[file]) {
            if (path.rfind("GameCanvas/InGame/", 0) != 0) continue;
            ++hud;
            EXPECT_FALSE(overlap(info, l.at(path))) << "the message covers " << path;
        }
        EXPECT_GT(hud, 0);
    }

    std::map<std::string, Layout> layouts;
    // The level canvas's scale factor when each picture was taken.
    std::map<std::string, float> scaleFactors;
    std::map<std::string, std::vector<std::string>> buttons;
    // Per picture, what draws something: pictures, texts, HUD controls.
    std::map<std::string, std::vector<std::string>> drawn;
    // Under CarList as the free-drive picture was taken: mesh parts, and what carries more.
    int displayMeshes = 0;
    std::vector<std::string> displayExtras;
};

TEST_F(WindowScreenshots, WhatAPersonSees) {
    try {
        play();
    } catch (const ClientError& e) {
        GTEST_SKIP() << e.what();
    }
    {
        SCOPED_TRACE("consent page");
        const Picture p = Picture::load("consent.png");
        ASSERT_EQ(p.width, 1280);
        const Layout& l = layouts["consent.png"];
        for (const char* path :
             {"ConsentCanvas/MainPanel/Agree", "ConsentCanvas/MainPanel/Decline"})
            expectShows(p, l, path);
        expectShows(p, l, "ConsentCanvas/MainPanel/Body", 0.05f);
    }
    {
        SCOPED_TRACE("options panel");
        const Picture p = Picture::load("options.png");
        const Layout& l = layouts["options.png"];
        for (const char* path : {"MenuCanvas/OptionsMenu/OptionsPanel/Sound",
                                 "MenuCanvas/OptionsMenu/OptionsPanel/Quality0",
                                 "MenuCanvas/OptionsMenu/OptionsPanel/Steer1"})
            expectShows(p, l, path);
        // The panel's backdrop hides the menu it opens over: where the menu's Trophies button
        // lies, clear of every option, only the backdrop shows.
        auto under = l.find("MenuCanvas/PauseMenuIcons/Trophies");
        ASSERT_NE(under, l.end());
        expectOnlyBackdrop(p, under->second, "the menu shows through the options");
    }
    {
        SCOPED_TRACE("free-drive panel");
        expectButtonsApart("free.png");
        const Picture p = Picture::load("free.png");
        const Layout& l = layouts["free.png"];
        for (const char* path : {"MenuCanvas/FreeItems/FreeDrivePanel/NextVehicle",
                                 "MenuCanvas/FreeItems/FreeDrivePanel/Drive",
                                 "MenuCanvas/FreeItems/FreeDrivePanel/Close"})
            expectShows(p, l, path);
        // The first slot's truck stands in the middle of the screen, where no button lies: its
        // orange paint and its dark parts show against the plain background.
        const ScreenRect middle{{0.3f * p.width, 0.25f * p.height},
                                {0.7f * p.width, 0.75f * p.height}};
        for (const std::string& path : buttons["free.png"])
            EXPECT_FALSE(overlap(l.at(path), middle)) << path << " covers the vehicle";
        auto paint = [](const Vec3& c) { return c.x > 0.4f && c.x > 1.5f * c.y && c.y > c.z; };
        EXPECT_GT(p.share(middle, paint), 0.05f) << "no vehicle in the middle";
        const Vec3 background = p.at(2, 2);
        EXPECT_GT(p.share(middle, [&](const Vec3& c) { return differs(c, background); }), 0.15f);
        expectShows(p, l, "MenuCanvas/FreeItems/FreeDrivePanel/FreeIcons/RewardIcon");
        EXPECT_GT(displayMeshes, 11 * 8) << "display vehicles without their looks";
        for (const std::string& path : displayExtras)
            ADD_FAILURE() << path << " carries more than a mesh";
    }
    {
        SCOPED_TRACE("trophies panel");
        const Picture p = Picture::load("trophies.png");
        const Layout& l = layouts["trophies.png"];
        for (const char* path : {"MenuCanvas/TrophiList/TrophiesPanel/Close",
                                 "MenuCanvas/TrophiList/TrophiesPanel/Title"})
            expectShows(p, l, path, 0.05f);
        expectShows(p, l, "MenuCanvas/TrophiList/TrophiesPanel/Stopwatch0", 0.05f);
        expectShows(p, l, "MenuCanvas/TrophiList/TrophiesPanel/Finale0", 0.05f);
        // The main buttons stay in place under the panel; its backdrop hides them. Where the
        // Social button lies left of the rows, only the backdrop shows.
        auto under = l.find("MenuCanvas/PauseMenuIcons/Social");
        auto row = l.find("MenuCanvas/TrophiList/TrophiesPanel/Finale4");
        ASSERT_NE(under, l.end());
        ASSERT_NE(row, l.end());
        ScreenRect clear = under->second;
        clear.max.x = std::min(clear.max.x, row->second.min.x);
        ASSERT_GT(clear.max.x - clear.min.x, 20.0f) << "the rows cover the Social button";
        expectOnlyBackdrop(p, clear, "the menu's buttons show through the trophies");
        // The free-drive panel closed before: its reward badge went with it.
        EXPECT_FALSE(l.contains("MenuCanvas/FreeItems/FreeDrivePanel/FreeIcons/RewardIcon"));
    }
    {
        SCOPED_TRACE("level list");
        expectButtonsApart("menu.png");
        expectButtonsApart("levels.png");
        const Picture p = Picture::load("levels.png");
        const Layout& l = layouts["levels.png"];
        for (const char* path : {"MenuCanvas/List/LevelListPanel/Page1/Level2State0",
                                 "MenuCanvas/List/LevelListPanel/Page1/Level2State8",
                                 "MenuCanvas/List/LevelListPanel/Close"})
            expectShows(p, l, path);
        // A level not yet reached is covered by a padlock, light on its dark cover.
        auto locked = l.find("MenuCanvas/List/LevelListPanel/Page1/Level2State8");
        ASSERT_NE(locked, l.end());
        EXPECT_GT(contrast(p, locked->second), 0.12f) << "no padlock";
    }
    {
        SCOPED_TRACE("driving");
        const Picture p = Picture::load("level.png");
        auto sky = [](const Vec3& c) { return c.z > c.x && c.z > 0.6f; };
        auto ground = [](const Vec3& c) { return c.z < c.y || c.z < c.x; };
        // The truck's orange paint, on its cab, bed sides and tailgate.
        auto paint = [](const Vec3& c) { return c.x > 0.4f && c.x > 1.5f * c.y && c.y > c.z; };
        // Hills may rise into the top corners; the sky holds the middle of the top edge.
        EXPECT_GT(p.share(0.2f, 0.0f, 0.8f, 0.06f, sky), 0.8f);
        // HUD plates cover a good part of the lower half; the ground shows around them.
        EXPECT_GT(p.share(0.0f, 0.5f, 1.0f, 1.0f, ground), 0.6f);
        EXPECT_GT(p.share(0.4f, 0.4f, 0.6f, 0.9f, paint), 0.12f);
        // Built of parts, not one brick: the bumper and the shadow under the bed are dark.
        EXPECT_GT(
            p.share(0.4f, 0.4f, 0.6f, 0.9f, [](const Vec3& c) { return c.x + c.y + c.z < 0.5f; }),
            0.04f);
        EXPECT_LT(p.share(0.0f, 0.4f, 0.3f, 0.9f, paint), 0.02f);
        expectShows(p, layouts["level.png"], "GameCanvas/InGame/DrivingHud/GasP");
        expectPictures(p, layouts["level.png"]);
        expectHudControlsApart(layouts["level.png"]);
        expectMessageClearOfHud("level.png");
    }
    {
        SCOPED_TRACE("pause panel");
        const Picture p = Picture::load("pause.png");
        const Layout& l = layouts["pause.png"];
        auto panel = l.find("GameCanvas/PauseMenu/Elementals/PausePanel");
        ASSERT_NE(panel, l.end());
        expectShows(p, l, "GameCanvas/PauseMenu/Elementals/PausePanel/Resume");
        // The panel is dark and covers the middle of the view, where the truck was.
        EXPECT_GT(p.share(panel->second, [](const Vec3& c) { return c.x + c.y + c.z < 0.9f; }),
                  0.6f);
        EXPECT_TRUE(panel->second.contains({640, 400}));
        // The HUD has gone from the screen under the panel.
        auto gas = l.find("GameCanvas/InGame/DrivingHud/GasP");
        const ScreenRect screen{{0, 0}, {1280, 720}};
        EXPECT_TRUE(gas == l.end() || !screen.contains(gas->second.center()))
            << "the HUD shows over the panel";
    }
    {
        SCOPED_TRACE("resized mid-level");
        const Picture p = Picture::load("resized.png");
        ASSERT_EQ(p.width, kResized.x);
        ASSERT_EQ(p.height, kResized.y);
        EXPECT_NEAR(scaleFactors["resized.png"], canvasScaleFactor(kResized.x, kResized.y), 1e-4);
        EXPECT_NE(scaleFactors["resized.png"], scaleFactors["level.png"]);
        // The HUD's corners follow the new screen: every control is whole on it and shows.
        const Layout& l = layouts["resized.png"];
        const ScreenRect screen{{0, 0}, {float(kResized.x), float(kResized.y)}};
        for (const char* path :
             {"GameCanvas/InGame/DrivingHud/GasP", "GameCanvas/InGame/DrivingHud/BrakeP",
              "GameCanvas/InGame/DrivingHud/SteeringWheelP",
              "GameCanvas/InGame/DrivingHud/ViewButton"}) {
            SCOPED_TRACE(path);
            auto it = l.find(path);
            ASSERT_NE(it, l.end());
            EXPECT_TRUE(screen.contains(it->second.min) && screen.contains(it->second.max));
            expectShows(p, l, path);
        }
        expectHudControlsApart(l);
        expectMessageClearOfHud("resized.png");
    }
    {
        SCOPED_TRACE("inspector");
        const Picture with = Picture::load("inspector.png");
        // Its panel opens in the upper left corner, in Dear ImGui's dark colours, over the sky.
        EXPECT_GT(with.share(0.02f, 0.05f, 0.3f, 0.5f,
                             [](const Vec3& c) { return c.x + c.y + c.z < 1.2f; }),
                  0.5f);
    }
}

}  // namespace
}  // namespace offroad
