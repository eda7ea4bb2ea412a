#pragma once

#include <filesystem>

namespace offroad {

class Runtime;

// The content root the game was built with; `--content DIR` picks another.
std::filesystem::path builtInContent();

// The build list "build.json": the scenes and the layer names. Throws SceneError listing every
// problem.
void loadBuildList(Runtime& runtime, const std::filesystem::path& contentRoot);
// The engine's settings under settings/ that are there (Physics.json); absent ones leave the
// engine's defaults. Needs the build list's layer names. Throws SceneError.
void loadContentSettings(Runtime& runtime, const std::filesystem::path& contentRoot);
// Both, as a run needs them before its first scene.
void loadGameContent(Runtime& runtime, const std::filesystem::path& contentRoot);

}  // namespace offroad
