// The pictures the canvas draws for sprite and texture names: one for every name the content
// uses, inside the rectangle the canvas gives it, in the image's colour, cut to its fill.

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "client/CanvasDrawer.h"
#include "client/CanvasLayout.h"
#include "client/SpriteIcons.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"

namespace offroad {
namespace {

// A Dear ImGui context with its default font, and a draw list to draw into, without a window.
class DrawingTest : public ::testing::Test {
  protected:
    DrawingTest() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(800, 400);
        io.IniFilename = nullptr;  // no settings file left behind
        font = io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();
        list = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
        clear();
    }
    ~DrawingTest() override {
        list.reset();
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }

    // Empties the draw list for the next picture.
    void clear() {
        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        list->PushTextureID(ImGui::GetIO().Fonts->TexID);
    }

    // The vertices drawn so far that show (not wholly transparent).
    std::vector<ImDrawVert> shown() const {
        std::vector<ImDrawVert> out;
        for (const ImDrawVert& v : list->VtxBuffer) {
            if ((v.col & IM_COL32_A_MASK) != 0) out.push_back(v);
        }
        return out;
    }

    ImFont* font = nullptr;
    std::unique_ptr<ImDrawList> list;
};

// Every sprite and texture name the content files give an image.
std::set<std::string> contentPictureNames() {
    std::set<std::string> names;
    const std::regex field(R"re("(sprite|texture)"\s*:\s*"([^"]+)")re");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(OFFROAD_CONTENT_DIR))) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator m(s.begin(), s.end(), field), end; m != end; ++m)
            names.insert((*m)[2].str());
    }
    return names;
}

TEST(SpriteIcons, EveryPictureTheContentNamesIsDrawn) {
    const std::set<std::string> used = contentPictureNames();
    ASSERT_FALSE(used.empty());
    // The options' switches carry labels of their own: they stay plates, in the colour the game
    // gives them to show whether each is on.
    const std::set<std::string> labelled = {"SoundIcon", "VibrationIcon", "QualityButton",
                                            "SteerTilt", "SteerWheel",    "SteerButtons"};
    const std::vector<std::string> known = spriteIconNames();
    for (const std::string& name : used) {
        if (labelled.contains(name)) continue;
        EXPECT_TRUE(std::find(known.begin(), known.end(), name) != known.end())
            << name << " would show as a plate";
    }
}

TEST_F(DrawingTest, EveryPictureDrawsInsideItsRectangle) {
    // A square, a wide bar and a tall pedal: each picture keeps to the rectangle it is given,
    // so what shows is what a press hits.
    const ScreenRect rects[] = {
        {{100, 100}, {200, 200}}, {{100, 100}, {400, 130}}, {{100, 100}, {160, 190}}};
    for (const std::string& name : spriteIconNames()) {
        for (const ScreenRect& r : rects) {
            SCOPED_TRACE(name);
            clear();
            ASSERT_TRUE(drawSpriteIcon(name, {*list, font, r, Color(1.0f), false}));
            const std::vector<ImDrawVert> v = shown();
            ASSERT_FALSE(v.empty()) << "nothing drawn";
            for (const ImDrawVert& p : v) {
                // Anti-aliased edges spill a pixel.
                EXPECT_TRUE(p.pos.x >= r.min.x - 1.5f && p.pos.x <= r.max.x + 1.5f &&
                            p.pos.y >= r.min.y - 1.5f && p.pos.y <= r.max.y + 1.5f)
                    << "a vertex at " << p.pos.x << ", " << p.pos.y;
            }
        }
    }
}

TEST_F(DrawingTest, AnUnknownNameDrawsNothing) {
    EXPECT_FALSE(drawSpriteIcon("NoSuchSprite", {*list, font, {{0, 0}, {50, 50}}, Color(1.0f)}));
    EXPECT_EQ(list->VtxBuffer.Size, 0);
}

TEST_F(DrawingTest, ThePictureTakesTheImagesColourAndFade) {
    // A red image fading out: the glyph is red, and nothing of it is more opaque than the image.
    const Color ink(1.0f, 0.0f, 0.0f, 0.5f);
    ASSERT_TRUE(drawSpriteIcon("Pause", {*list, font, {{0, 0}, {100, 100}}, ink}));
    bool red = false;
    for (const ImDrawVert& v : list->VtxBuffer) {
        const ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
        EXPECT_LE(c.w, 0.5f + 1.0f / 255);
        red = red || (c.x > 0.99f && c.y < 0.01f && c.z < 0.01f && c.w > 0.49f);
    }
    EXPECT_TRUE(red);
}

// The drawer's side: a picture cut to its image's fill amount and method, turned with its object.
class FillTest : public DrawingTest {
  protected:
    // Draws a canvas holding one image of `size` (200 × 200 unless told) at the middle of an
    // 800 × 400 screen; `object` adds to the image object's own settings.
    void draw(const std::string& image, const std::string& size = "[200, 200]",
              const std::string& object = "") {
        Runtime rt;
        SceneLoader(rt, ".").loadText(
            R"({"objects": [{"name": "Canvas", "components": [{"type": "CanvasScaler"}],
                "children": [{"name": "Gauge", )" +
                object + R"("components": [{"type": "RectTransform", "sizeDelta": )" + size +
                "}, " + image + "]}]}]}",
            "fill.json");
        rt.frame(1.0f / 60);
        CanvasDrawer(font).draw(*list, layoutCanvases(rt, 800, 400), nullptr);
    }
    // The box round the vertices that show.
    ScreenRect extent() const {
        ScreenRect box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (const ImDrawVert& v : shown()) {
            box.min = glm::min(box.min, Vec2(v.pos.x, v.pos.y));
            box.max = glm::max(box.max, Vec2(v.pos.x, v.pos.y));
        }
        return box;
    }
};

TEST_F(FillTest, ATurnedObjectTurnsItsPicture) {
    // A bar 200 wide and 40 high, as laid out, shows standing up when its object is turned a
    // quarter; unturned, it lies as laid out.
    const std::string bar = R"({"type": "Image", "sprite": "HeatFill"})";
    draw(bar, "[200, 40]");
    EXPECT_NEAR(extent().size().x, 200.0f, 2.0f);
    EXPECT_NEAR(extent().size().y, 40.0f, 2.0f);
    clear();
    draw(bar, "[200, 40]", R"("rotation": [0, 0, 90], )");
    EXPECT_NEAR(extent().size().x, 40.0f, 2.0f);
    EXPECT_NEAR(extent().size().y, 200.0f, 2.0f);
    EXPECT_NEAR(extent().center().x, 400.0f, 1.0f);
    EXPECT_NEAR(extent().center().y, 200.0f, 1.0f);
}

TEST_F(FillTest, ALinearFillClipsThePicture) {
    struct Case {
        const char* method;
        ImVec4 clip;  // the part of the 300..500 × 100..300 square that shows
    };
    for (const Case& c : {Case{"0", ImVec4(300, 100, 350, 300)},   // a quarter, from the left
                          Case{"1", ImVec4(300, 250, 500, 300)}})  // a quarter, from the bottom
    {
        SCOPED_TRACE(c.method);
        clear();
        draw(std::string(R"({"type": "Image", "sprite": "RpmBar", "fillAmount": 0.25,
                              "fillMethod": )") +
             c.method + "}");
        ASSERT_FALSE(shown().empty());
        bool clipped = false;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.ElemCount == 0) continue;
            EXPECT_NEAR(cmd.ClipRect.x, c.clip.x, 0.5f);
            EXPECT_NEAR(cmd.ClipRect.y, c.clip.y, 0.5f);
            EXPECT_NEAR(cmd.ClipRect.z, c.clip.z, 0.5f);
            EXPECT_NEAR(cmd.ClipRect.w, c.clip.w, 0.5f);
            clipped = true;
        }
        EXPECT_TRUE(clipped);
    }
}

TEST_F(FillTest, ARadialFillShowsOnlyTheSweptPart) {
    // A quarter of a whole turn from the top: clockwise the upper right quarter of the ring
    // shows, counter-clockwise the upper left one.
    for (const bool clockwise : {true, false}) {
        SCOPED_TRACE(clockwise);
        clear();
        draw(std::string(R"({"type": "Image", "sprite": "OrbitTimer", "fillMethod": 4,
                              "fillAmount": 0.25, "fillClockwise": )") +
             (clockwise ? "true" : "false") + "}");
        const std::vector<ImDrawVert> v = shown();
        ASSERT_FALSE(v.empty());
        const float side = clockwise ? 1.0f : -1.0f;
        for (const ImDrawVert& p : v) {
            EXPECT_GE((p.pos.x - 400) * side, -0.5f) << p.pos.x << ", " << p.pos.y;
            EXPECT_LE(p.pos.y, 200.5f) << p.pos.x << ", " << p.pos.y;
        }
        // Most of the quarter is there: the ring's vertices reach round to its side.
        const auto reach = std::max_element(v.begin(), v.end(), [&](auto& a, auto& b) {
            return (a.pos.x - 400) * side < (b.pos.x - 400) * side;
        });
        EXPECT_GT((reach->pos.x - 400) * side, 70.0f);
    }
}

}  // namespace
}  // namespace offroad
