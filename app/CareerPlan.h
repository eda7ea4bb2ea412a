#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/SceneError.h"

namespace offroad {

class Transform;

// One mission of the career as the menu offers it: the level button that opens it, the scene
// and state it opens, and the progress code that unlocks the button.
struct CareerMission {
    int buildIndex = 0;
    std::string scene;
    std::filesystem::path sceneFile;
    int state = 0;
    std::string button;  // the button's path in the menu scene
    int page = 0;        // the level list's page that holds the button
    int requirement = 0;
    // The progress code a win saves.
    int code() const { return buildIndex * 10 + state; }
};

// The career in the menu's order of level buttons, and the files that say how it is played.
struct CareerPlan {
    std::filesystem::path contentRoot;
    std::vector<CareerMission> missions;

    // The moves that win a mission: content/career/<scene>_s<state>.play.
    std::filesystem::path movesFile(const CareerMission& mission) const;
};

// Reads the level list of the menu scene ("Menu"). Throws SceneError naming what it could not
// read: a missing menu, a button without its scene and state.
CareerPlan readCareerPlan(const std::filesystem::path& contentRoot);

// The length of the way from `start` through every waypoint of `route` in turn, in metres. The
// waypoints stand on the ground, so the straight legs between them follow it closely.
double routeLength(const Vec3& start, const Transform& route);

// What `offroad check` proves about the career: each button's requirement is the code of the
// mission before it, so the career opens one mission at a time and ends after the last; every
// mission has its moves, its state object, its vehicle and its route, which runs 150-600 m from
// the vehicle's start to its last waypoint; every free-drive slot has its vehicle.
void checkCareer(const std::filesystem::path& contentRoot, std::vector<ContentProblem>& problems);

}  // namespace offroad
