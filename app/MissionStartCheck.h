#pragma once

#include <filesystem>
#include <vector>

#include "engine/scene/SceneError.h"

namespace offroad {

// Starts every mission the menu lists, on a store where it is unlocked, and plays its first
// seconds: each object, tag and component a behaviour of the mission looks up as it starts must
// be there, so any engine error logged then is a problem of the content, named with the mission.
void checkMissionStarts(const std::filesystem::path& contentRoot,
                        std::vector<ContentProblem>& problems);

}  // namespace offroad
