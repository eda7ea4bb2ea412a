// Every text of the localisation file, in every language, fits the message panel of a level on
// the smallest screen the game is looked at on (1280 × 720): the panel's box where the canvas
// lays it out there, the window's font at the panel's size, wrapped at the panel's width as the
// window draws it. A text that needs a fifth line spills over the panel onto the road.

#include <gtest/gtest.h>
#include <imgui.h>

#include <fmt/format.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/RunGame.h"
#include "client/CanvasLayout.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Text.h"
#include "game/ui/LangFile.h"

namespace offroad {
namespace {

// The window's own font and the size it bakes it at (client/GameWindow.cpp).
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontPixels = 40.0f;

struct Panel {
    ScreenRect rect;
    float fontSize = 0;  // in pixels
};

// Where the info text of a level lies on a 1280 × 720 screen, found by playing into a level.
Panel infoPanel() {
    const std::filesystem::path script =
        std::filesystem::temp_directory_path() / "offroad_info_text_fit.play";
    std::ofstream(script) << "#! --screen 1280x720\n"
                             "set pref result_gdpr int 1\n"
                             "set pref LoadLevel int 2\n"
                             "set pref LevelState int 0\n"
                             "wait until scene Menu timeout 5\n"
                             "send MenuCamera Show\n"
                             "wait until scene Level2 timeout 10\n"
                             "screenshot panel\n";
    Panel panel;
    RunWindow hooks;
    hooks.attach = [](Runtime&) {};
    hooks.afterFrame = [](Runtime&) { return true; };
    hooks.screenshot = [&](Runtime& rt, const std::string&) {
        for (const CanvasNode& node : layoutCanvases(rt, 1280, 720)) {
            if (!node.object || node.object->name() != "InfoText") continue;
            panel.rect = node.rect;
            panel.fontSize =
                static_cast<float>(node.object->getComponent<Text>()->fontSize) * node.scale;
        }
        return std::string();
    };
    RunOptions o;
    o.script = script;
    o.prefs.fresh = true;
    std::ostringstream out, err;
    runGame(o, out, err, &hooks);
    std::filesystem::remove(script);
    return panel;
}

TEST(InfoTextFit, EveryTextInEveryLanguageFitsTheMessagePanel) {
    const Panel panel = infoPanel();
    ASSERT_GT(panel.fontSize, 0) << "no info text laid out in the level";

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // The letters the window bakes: Latin-1, the Latin Extended-A of Turkish, dashes and dots.
    static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x2026, 0};
    ImFont* font = io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels, nullptr, kRanges);
    ASSERT_NE(font, nullptr) << kFontFile;
    ASSERT_TRUE(io.Fonts->Build());

    const std::filesystem::path file = builtInContent() / "lang.xml";
    const auto text = readTextFile(file);
    ASSERT_TRUE(text) << file;
    LangFile lang(*text, file.string());
    ASSERT_FALSE(lang.parseError());
    const float wrap = std::max(panel.rect.size().x, panel.fontSize * 4);
    int languages = 0;
    for (pugi::xml_node language : lang.root().children()) {
        if (language.type() != pugi::node_element) continue;
        ++languages;
        StringTable strings;
        lang.readStrings(language, strings, [](const ContentProblem&) {});
        for (const auto& [key, value] : strings) {
            const ImVec2 extent = font->CalcTextSizeA(panel.fontSize, FLT_MAX, wrap, value.c_str());
            EXPECT_LE(extent.y, panel.rect.size().y)
                << language.name() << " \"" << key << "\" takes "
                << fmt::format("{:.0f}", extent.y / panel.fontSize)
                << " lines, where the panel has "
                << fmt::format("{:.0f}", std::floor(panel.rect.size().y / panel.fontSize)) << ": "
                << value;
        }
    }
    EXPECT_GE(languages, 3);
    ImGui::DestroyContext();
}

}  // namespace
}  // namespace offroad
