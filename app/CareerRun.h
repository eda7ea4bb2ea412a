#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/CareerPlan.h"

namespace offroad {

// How the career is played: the content, the seed every start of the game takes and the real
// time a frame takes.
struct CareerSettings {
    std::filesystem::path content;
    std::uint64_t seed = 1;
    float frameTime = 1.0f / 60.0f;
};

struct MissionResult {
    bool won = false;
    double gameSeconds = 0;  // scaled game time from the mission's button or "Next" to its finish
    double wallSeconds = 0;
    std::string problem;               // why it was lost: the line that failed and what it saw
    std::vector<std::string> lastLog;  // the event log's last lines when it was lost
};

// A run of missions in one scene, played on one start of the game.
struct CareerLeg {
    std::size_t first = 0;
    std::size_t end = 0;  // one past the last
};

// The career from mission `from` on, cut where the scene changes: a player who finishes a
// scene's last mission returns to the menu, so each scene is a leg of its own that can be played
// on its own.
std::vector<CareerLeg> careerLegs(const CareerPlan& plan, std::size_t from);

// Plays one leg the way a player does: a fresh start of the app on a store that holds the
// progress before the leg (a fresh installation, the consent page first, when it starts the
// career), the menu, the level list, the leg's first button, then each mission driven by its
// winning moves and "Next" after each finish. A mission that is lost ends the leg. `starting`
// is told of each mission as it begins.
std::vector<MissionResult> playLeg(const CareerPlan& plan, const CareerLeg& leg,
                                   const CareerSettings& settings,
                                   const std::function<void(std::size_t mission)>& starting);

}  // namespace offroad
