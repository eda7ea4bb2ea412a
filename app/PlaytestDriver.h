#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace offroad {

class Runtime;

// The playtest's driver: follows a route the way a player would, through the player's own
// controls (the HUD pedals, arrows and handbrake, or the keys when touch control is off, and the
// gear lever to back up), never by moving the vehicle or writing the vehicle controller. It
// decides from what it measures each frame (where the vehicle is, where it points, how fast it
// goes), so a heavier truck or a retuned engine changes how long a route takes, not whether the
// driver gets round it.

// What the driver sees of the vehicle.
struct DriverView {
    Vec3 position{0};
    Vec3 forward{0, 0, 1};
    float forwardSpeed = 0;  // metres per second, negative backwards
};

// What it asks of the controls: steering from full left (-1) to full right (1), the pedals
// from 0 to 1, and the speed it is aiming at (m/s).
struct DriverControls {
    float steer = 0;
    float gas = 0;
    float brake = 0;
    float targetSpeed = 0;
};

struct DriverSettings {
    float speed = 25.0f / 3.6f;  // m/s on a straight, level road
    float reachRadius = 5;       // metres from a waypoint that count as there
    float stuckSeconds = 3;      // of game time without moving `stuckDistance` while driving
    float stuckDistance = 1;     // metres
    float backUpSeconds = 2.5f;  // of game time reversing when stuck
    int triesPerWaypoint = 3;    // back-ups before it gives up
    float timeoutSeconds = 120;  // real time
};

// The controls for one frame, driving from `view` towards `waypoint`, with `next` the waypoint
// after it (none at the route's end, where it slows to stop there). The speed aimed at drops for
// a sharp turn ahead, for a waypoint off to the side or behind, and on a steep slope.
DriverControls chooseControls(const DriverView& view, const Vec3& waypoint,
                              const std::optional<Vec3>& next, const DriverSettings& settings);

// Tells a vehicle that has not moved while the driver asked it to: no more than `distance`
// metres in `seconds` of game time with the gas down. Time with the gas up (a stop the driver
// means, a paused game) does not count, and starts the watch again.
class StuckDetector {
  public:
    StuckDetector(float seconds, float distance) : seconds_(seconds), distance_(distance) {}
    // Returns whether the vehicle is stuck now.
    bool update(const Vec3& position, float dt, bool driving);
    void reset(const Vec3& position);

  private:
    float seconds_;
    float distance_;
    Vec3 anchor_{0};
    float still_ = 0;
    bool anchored_ = false;
};

// One waypoint of a route: its name for the event log and where it stands.
struct Waypoint {
    std::string name;
    Vec3 position{0};
};

// Drives a route frame by frame on a running game, logging what it does (category "drive").
class RouteDriver {
  public:
    enum class State { Driving, Done, Failed };

    RouteDriver(Runtime& runtime, std::vector<Waypoint> route, DriverSettings settings);
    ~RouteDriver();
    RouteDriver(const RouteDriver&) = delete;
    RouteDriver& operator=(const RouteDriver&) = delete;

    // Sets the controls for the coming frame; call before every frame.
    State beforeFrame();
    // Why it failed.
    const std::string& problem() const { return problem_; }
    // Lets go of every control it holds.
    void letGo();

  private:
    struct Hands;
    enum class Phase { Following, BackingUp, Stopping };
    State fail(std::string problem);
    void follow(const DriverView& view, float dt);
    void backUp(const DriverView& view, float dt);
    void stop(const DriverView& view, float dt);
    void reached(const DriverView& view);

    Runtime& rt_;
    std::vector<Waypoint> route_;
    DriverSettings settings_;
    std::unique_ptr<Hands> hands_;
    StuckDetector stuck_;
    Phase phase_ = Phase::Following;
    std::size_t next_ = 0;
    int tries_ = 0;
    float phaseTime_ = 0;
    Vec3 phaseStart_{0};
    const char* leverBack_ = "HighSlot";  // where the lever goes after backing up
    double startedAt_ = 0;
    bool started_ = false;
    std::string problem_;
};

}  // namespace offroad
