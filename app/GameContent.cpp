/*
 * Locates the content folder and loads from it what a runtime needs ahead of its scenes. The
 * physics settings refer to layers by names the build list defines, so loadGameContent reads the
 * list first.
 */
#include "app/GameContent.h"

#include "engine/physics/PhysicsSettings.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace offroad {

std::filesystem::path builtInContent() {
    return OFFROAD_CONTENT_DIR;
}

void loadBuildList(Runtime& runtime, const std::filesystem::path& contentRoot) {
    runtime.scenes().loadBuildList(contentRoot / "build.json");
}

void loadContentSettings(Runtime& runtime, const std::filesystem::path& contentRoot) {
    const std::filesystem::path physics = contentRoot / "settings" / "Physics.json";
    // Only absence is tolerated; a file that exists must load.
    if (std::filesystem::exists(physics)) loadPhysicsSettings(runtime, physics);
}

void loadGameContent(Runtime& runtime, const std::filesystem::path& contentRoot) {
    loadBuildList(runtime, contentRoot);
    loadContentSettings(runtime, contentRoot);
}

}  // namespace offroad
