#pragma once

#include <string>
#include <vector>

#include "engine/scene/SceneError.h"

namespace offroad {

class GameObject;

// The routes of a level scene's mission states, as `offroad check` reads them: every state
// under "States" that holds mission content has an "AutoRoute" child, each route has
// waypoints, and every waypoint stands on or above a terrain of the scene. `roots` are the scene's
// top objects.
void checkRoutes(const std::vector<GameObject*>& roots, const std::string& file,
                 std::vector<ContentProblem>& problems);

}  // namespace offroad
