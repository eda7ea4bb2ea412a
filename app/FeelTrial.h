#pragma once

#include <string>
#include <vector>

namespace offroad {

// How a vehicle drives, measured the same way for every vehicle on flat dirt and on dirt ramps
// with the player's own controls (the gas, brake and steering buttons, the gear lever's rows).
// `offroad feel` prints the table; the tests hold each vehicle's figures to its kind's ranges.
struct FeelFigures {
    std::string vehicle;
    float zeroTo50Normal = -1;  // seconds in "Normal"; -1 when not reached in 30 s
    float topSpeedHigh = 0;     // km/h in "High", the crawling gear
    float topSpeedNormal = 0;   // km/h in "Normal"
    float brakingFrom50 = -1;   // metres to a stop from 50 km/h on dirt
    // The highest speed of a steady full-lock turn held with the buttons for 5 s with every
    // wheel on the ground, and whether the vehicle rolls in that turn at 50 km/h.
    float steadyTurnSpeed = 0;
    bool rollsAt50 = false;
    float steepestHigh = 0;  // degrees of the steepest slope climbed from rest
    float steepestNormal = 0;
};

// `vehicle` names a prefab under content/prefabs/vehicles/.
FeelFigures runFeelTrial(const std::string& vehicle);
std::string feelTable(const std::vector<FeelFigures>& figures);

// The vehicles of the game, in the order the table lists them.
const std::vector<std::string>& feelVehicles();

}  // namespace offroad
