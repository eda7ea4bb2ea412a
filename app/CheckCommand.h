#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/SceneError.h"

namespace offroad {

// One validator of `offroad check`: adds what it finds to `problems`, warnings marked as such.
// A new kind of content file gets its own check in contentChecks().
struct ContentCheck {
    std::string name;
    std::function<void(const std::filesystem::path& contentRoot,
                       std::vector<ContentProblem>& problems)>
        run;
};

const std::vector<ContentCheck>& contentChecks();

// Runs every check. A problem two checks both see (a scene file's syntax error) is listed once.
std::vector<ContentProblem> checkContent(const std::filesystem::path& contentRoot);

}  // namespace offroad
