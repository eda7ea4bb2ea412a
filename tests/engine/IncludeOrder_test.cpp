// The layer order of docs/design.md, checked over every source: a layer includes only the
// layers below it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace offroad {
namespace {

namespace fs = std::filesystem;

// These layers share one rule in mayInclude. The vehicle layer is not among them because it may
// use the whole engine.
const std::set<std::string> kServices = {"engine/physics", "engine/render", "engine/audio",
                                         "engine/input",   "engine/ui",     "engine/platform",
                                         "engine/sdk"};

// "engine/scene/Runtime.h" is in the layer "engine/scene"; "game/flow/Menu.h" in "game".
std::string layerOf(const std::string& path) {
    const auto slash = path.find('/');
    // Outside the engine the first folder is the whole layer. A path without a slash comes back
    // unchanged, since npos makes substr take everything.
    if (path.compare(0, slash, "engine") != 0) return path.substr(0, slash);
    // The search starts after the first slash, so the result keeps two folders:
    // "engine/scene/Runtime.h" is cut at its second slash.
    return path.substr(0, path.find('/', slash + 1));
}

// Tells whether a file in layer `from` may include one in layer `to`; the order of the arguments
// matters. A layer that no rule names falls through to false, so a new engine folder can include
// nothing but itself until it is given a rule here.
bool mayInclude(const std::string& from, const std::string& to) {
    if (from == to) return true;
    const bool toEngine = to.starts_with("engine/");
    // The test for the same layer has to come first, or files in the core could not include each
    // other.
    if (from == "engine/core") return false;
    if (from == "engine/scene") return to == "engine/core";
    // A service may use the platform (device facts, the store) and no other sibling.
    if (kServices.count(from))
        return to == "engine/core" || to == "engine/scene" || to == "engine/platform";
    if (from == "engine/vehicle") return toEngine;
    if (from == "game") return toEngine;
    if (from == "client") return toEngine;  // a window on the runtime, never on the game
    // The command line opens the window for `play`.
    if (from == "app") return toEngine || to == "game" || to == "client";
    return false;
}

// The table feeds only path strings through layerOf and mayInclude, so the files it names need not
// exist. Several rows come in pairs that show a dependency allowed one way and refused the other,
// as with vehicle and physics.
TEST(IncludeOrder, TheRulesFollowTheLayerOrder) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"engine/scene/Runtime.cpp", "engine/core/Log.h", true},
        {"engine/scene/Runtime.cpp", "engine/platform/SqlitePreferences.h", false},
        {"engine/core/Log.cpp", "engine/scene/Runtime.h", false},
        {"engine/physics/Rigidbody.cpp", "engine/scene/Runtime.h", true},
        {"engine/render/Camera.cpp", "engine/platform/DeviceInfo.h", true},
        {"engine/render/Camera.cpp", "engine/physics/Rigidbody.h", false},
        {"engine/vehicle/VehicleController.cpp", "engine/physics/WheelCollider.h", true},
        {"engine/physics/Rigidbody.cpp", "engine/vehicle/VehicleController.h", false},
        {"engine/ui/Button.cpp", "game/flow/Menu.h", false},
        {"game/flow/Menu.cpp", "engine/vehicle/VehicleController.h", true},
        {"game/flow/Menu.cpp", "app/RunCommand.h", false},
        {"client/Window.cpp", "engine/render/Camera.h", true},
        {"client/Window.cpp", "game/flow/Menu.h", false},
        {"app/RunCommand.cpp", "game/flow/Menu.h", true},
        {"app/PlayInWindow.cpp", "client/GameWindow.h", true},
        {"client/GameWindow.cpp", "app/RunGame.h", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mayInclude(layerOf(c.from), layerOf(c.to)), c.allowed)
            << c.from << " -> " << c.to;
    }
}

TEST(IncludeOrder, NoSourceIncludesAgainstIt) {
    // The sources are looked for beside the content folder. A trailing slash on the macro would
    // make parent_path return the content folder itself.
    const fs::path root = fs::path(OFFROAD_CONTENT_DIR).parent_path();
    // Matches quoted includes that start with one of the four top folders. System headers, other
    // libraries and includes commented out with slashes do not match. Group 1 is the full path,
    // group 2 just the top folder.
    const std::regex include(R"(^\s*#\s*include\s*"((engine|game|app|client)/[^"]+)\")");
    int files = 0;
    for (const char* top : {"engine", "game", "app", "client"}) {
        if (!fs::is_directory(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            ++files;
            // Made relative to the root and written with forward slashes on every platform, which
            // is the form layerOf splits.
            const std::string from = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            // The count goes up in the loop header, so lines skipped by continue are still counted
            // and the reported number is right.
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                EXPECT_TRUE(mayInclude(layerOf(from), layerOf(m[1].str())))
                    << from << ":" << number << " includes " << m[1].str() << ", a layer "
                    << layerOf(from) << " may not use";
            }
        }
    }
    // Without this, a wrong root would skip all the folders and the test would pass having checked
    // nothing.
    EXPECT_GT(files, 0) << "no sources under " << root;
}

}  // namespace
}  // namespace offroad
