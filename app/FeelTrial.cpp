/*
 * Measures vehicles by driving them through a simulated world in fixed time steps, with input axes
 * standing in for the player's hands. Each measurement builds its own Trial, which holds a whole
 * runtime, so no speed, gear or position carries over from one to the next. Within a Trial the
 * lever is set first, then the pedals, and the figures are read between steps. runFeelTrial
 * gathers the results and feelTable formats them.
 */
#include "app/FeelTrial.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "app/GameContent.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {

namespace {

constexpr float kStep = 0.02f;
constexpr float kMetresPerSecondToKmh = 3.6f;

// Rounds to the nearest step, since a quotient such as 1.5 / 0.02 may land just under 75 and plain
// truncation would then lose a step.
int stepsFor(float seconds) {
    return static_cast<int>(seconds / kStep + 0.5f);
}

// The two rows of the gear lever a driver goes forwards with.
enum class Lever { Normal, High };

// One run: the game's settings, a dirt floor, optionally a dirt ramp, and the vehicle at rest
// on its wheels.
class Trial {
  public:
    // The floor and ramp have to stand before the first frame runs, or the vehicle would drop past
    // them. An angle of 0 means no ramp.
    Trial(const std::string& vehicle, float rampDegrees) {
        loadGameContent(rt_, builtInContent());
        addFloor();
        if (rampDegrees > 0) addRamp(rampDegrees);
        // Braces meant for the JSON are doubled because fmt reads a single pair as a placeholder.
        const std::string scene = fmt::format(
            R"({{ "name": "Trial", "objects": [ {{ "include": "prefabs/vehicles/{}.json",
            "name": "Vehicle", "position": [0, 1.2, 0] }} ] }})",
            vehicle);
        SceneLoader(rt_, builtInContent()).loadText(scene, "Trial.json");
        root_ = rt_.find("Vehicle");
        car_ = &root_->requireComponent<VehicleController>();
        // The HUD's buttons are not in the trial; the keys stand for them.
        car_->touchControl = false;
        // The vehicle is placed above the floor, so these 75 steps let it drop and settle before
        // anything is measured.
        run(1.5f);
    }

    void lever(Lever row) {
        const bool normal = row == Lever::Normal;
        car_->driveType = normal ? DriveType::FrontWheelDrive : DriveType::RearWheelDrive;
        car_->frontWheelDrive = normal;
        car_->rearWheelDrive = !normal;
        car_->automaticGear = normal;
        car_->reverse = false;
        // High switches the automatic gear off, so the gear is set here; Normal leaves currentGear
        // as it stands.
        if (!normal) car_->currentGear = 0;
    }

    void pedals(float vertical) { rt_.service<Input>().setAxis("Vertical", vertical); }
    void steering(float horizontal) { rt_.service<Input>().setAxis("Horizontal", horizontal); }
    void run(float seconds) { rt_.runFrames(stepsFor(seconds), kStep); }
    void step() { rt_.runFrames(1, kStep); }

    // Length of the whole velocity, so sliding, falling and reversing count as speed too and the
    // result is never negative: 10 m/s in any direction reads 36.
    float kmh() const { return glm::length(car_->body()->velocity()) * kMetresPerSecondToKmh; }
    Vec3 position() const { return root_->transform().position(); }
    bool allWheelsDown() const {
        for (int i = 0; i < VehicleController::kWheelCount; ++i) {
            // A wheel the vehicle lacks is skipped and does not count as lifted.
            if (car_->wheel(i) && !car_->wheel(i)->isGrounded()) return false;
        }
        return true;
    }
    // Rolled or tipped past the angle where it no longer comes back by itself.
    bool overturned() const { return glm::dot(root_->transform().up(), math::kUp) < 0.5f; }

    // Gas until the speed is reached; the seconds it took, or -1.
    float reach(float kmhWanted, float limit) {
        // The gas is still down when this returns, so the caller sets the pedals for what comes
        // next.
        pedals(1);
        for (int i = 0; i < stepsFor(limit); ++i) {
            step();
            if (kmh() >= kmhWanted) return static_cast<float>(i + 1) * kStep;
        }
        return -1;
    }

    // Gas held until the speed stops rising; the highest speed.
    float topSpeed(float limit) {
        // Runs for the whole limit, which must be long enough for the speed to level off; keeping
        // the best means a later dip does not lower the figure.
        pedals(1);
        float best = 0;
        for (int i = 0; i < stepsFor(limit); ++i) {
            step();
            best = std::max(best, kmh());
        }
        return best;
    }

  private:
    // Tiles, since a ray against one box kilometres wide loses its precision.
    void addFloor() {
        // Twelve tiles reach from z = -200 to z = 2200, with their tops at y = 0. That is room for
        // a 60 s run averaging about 130 km/h; a faster vehicle or a longer run needs more tiles.
        constexpr float kTile = 200;
        for (int i = 0; i < 12; ++i) {
            GameObject& tile = rt_.createObject("Dirt");
            tile.transform().setPosition({0, -0.5f, (static_cast<float>(i) - 0.5f) * kTile});
            auto& box = tile.addComponent<BoxCollider>();
            box.setSize({kTile, 1, kTile});
            box.setMaterial("dirt");
        }
    }

    // Rising along +z from 4 m ahead of the vehicle.
    void addRamp(float degrees) {
        constexpr float kLength = 80;
        GameObject& ramp = rt_.createObject("Ramp");
        const float a = glm::radians(degrees);
        const Vec3 foot{0, 0, 4};
        const Vec3 alongTop{0, std::sin(a), std::cos(a)};
        const Vec3 downFromTop{0, -std::cos(a), std::sin(a)};
        // The box is placed by its centre: half the length up the slope and half the thickness
        // below the surface, so the top edge meets the floor exactly at the foot. At 30° the
        // centre is near y = 19.6, z = 38.9.
        ramp.transform().setPosition(foot + alongTop * (kLength / 2) + downFromTop * 0.5f);
        // A negative turn about x lifts the +z end, in agreement with alongTop.
        ramp.transform().setEulerAngles({-degrees, 0, 0});
        auto& box = ramp.addComponent<BoxCollider>();
        box.setSize({12, 1, kLength});
        box.setMaterial("dirt");
    }

    Runtime rt_;
    GameObject* root_ = nullptr;
    VehicleController* car_ = nullptr;
};

float brakingFrom50(const std::string& vehicle) {
    Trial t(vehicle, 0);
    t.lever(Lever::Normal);
    // A vehicle that cannot get to 50 km/h within 40 s has no braking figure.
    if (t.reach(50, 40) < 0) return -1;
    const Vec3 from = t.position();
    t.pedals(-1);
    // Ends at 0.5 km/h, or after 20 s if the vehicle has not slowed that far.
    for (int i = 0; i < stepsFor(20) && t.kmh() > 0.5f; ++i)
        t.step();
    return glm::length(t.position() - from);
}

// Drives up to the speed, then holds the right button with the gas keeping the speed.
struct TurnResult {
    bool wheelsDown = true;
    bool overturned = false;
};

TurnResult fullLockTurn(const std::string& vehicle, float kmh) {
    Trial t(vehicle, 0);
    t.lever(Lever::Normal);
    TurnResult result;
    if (t.reach(kmh, 40) < 0) {
        // A speed out of reach counts as a turn not held, which ends the caller's sweep, but not
        // as a roll.
        result.wheelsDown = false;
        return result;
    }
    t.steering(1);
    for (int i = 0; i < stepsFor(5); ++i) {
        t.pedals(t.kmh() < kmh ? 1.0f : 0.0f);
        t.step();
        // Both flags latch: one step with a wheel in the air, or one past the tipping angle, marks
        // the whole turn.
        result.wheelsDown = result.wheelsDown && t.allWheelsDown();
        result.overturned = result.overturned || t.overturned();
    }
    t.steering(0);
    t.pedals(0);
    // Three more seconds without steering or gas let a vehicle that is already tipping finish its
    // roll before the last look.
    t.run(3);
    result.overturned = result.overturned || t.overturned();
    return result;
}

// From rest at the ramp's foot: climbed when it is 15 m up the slope within 20 s.
bool climbs(const std::string& vehicle, Lever row, float degrees) {
    Trial t(vehicle, degrees);
    t.lever(row);
    t.pedals(1);
    const float startY = t.position().y;
    // Distance up the slope is judged by height gained: 15 m along a 30° ramp is a rise of 7.5 m.
    const float wanted = 15.0f * std::sin(glm::radians(degrees));
    for (int i = 0; i < stepsFor(20); ++i) {
        t.step();
        if (t.position().y - startY >= wanted) return !t.overturned();
    }
    return false;
}

// The steepest of the ramps climbed, by halving between 5° and 50°.
float steepest(const std::string& vehicle, Lever row) {
    float low = 0;
    float high = 50;
    if (!climbs(vehicle, row, 5)) return 0;
    low = 5;
    // low is always a slope that was climbed, while 50 itself is never tried. Six halvings shrink
    // the 45° gap to about 0.7°, so the answer is at most 1° low, provided a vehicle that climbs
    // one slope climbs every gentler one.
    while (high - low > 1.0f) {
        const float mid = (low + high) / 2;
        (climbs(vehicle, row, mid) ? low : high) = mid;
    }
    return low;
}

}  // namespace

const std::vector<std::string>& feelVehicles() {
    static const std::vector<std::string> vehicles{"Truck", "Jeep", "Military", "ATV"};
    return vehicles;
}

FeelFigures runFeelTrial(const std::string& vehicle) {
    FeelFigures f;
    f.vehicle = vehicle;
    {
        Trial t(vehicle, 0);
        t.lever(Lever::Normal);
        f.zeroTo50Normal = t.reach(50, 30);
    }
    {
        Trial t(vehicle, 0);
        t.lever(Lever::Normal);
        f.topSpeedNormal = t.topSpeed(60);
    }
    {
        Trial t(vehicle, 0);
        t.lever(Lever::High);
        f.topSpeedHigh = t.topSpeed(25);
    }
    f.brakingFrom50 = brakingFrom50(vehicle);
    for (float kmh = 10; kmh <= 70; kmh += 5) {
        const TurnResult turn = fullLockTurn(vehicle, kmh);
        if (kmh == 50) f.rollsAt50 = turn.overturned;
        // The first failure ends the sweep: a vehicle that lifts a wheel at 35 keeps 30, and one
        // that fails at 10 keeps 0.
        if (!turn.wheelsDown || turn.overturned) break;
        f.steadyTurnSpeed = kmh;
    }
    // Needs a turn of its own, as the sweep may stop before 50.
    f.rollsAt50 = fullLockTurn(vehicle, 50).overturned;
    f.steepestHigh = steepest(vehicle, Lever::High);
    f.steepestNormal = steepest(vehicle, Lever::Normal);
    return f;
}

std::string feelTable(const std::vector<FeelFigures>& figures) {
    std::string out =
        "| vehicle | 0-50 km/h Normal | top speed High / Normal | braking from 50 km/h | "
        "steady full-lock turn | rolls at 50 km/h | steepest slope High / Normal |\n"
        "|---|---|---|---|---|---|---|\n";
    for (const FeelFigures& f : figures) {
        // Figures print as they are, so a time or distance that was not reached shows as -1.0.
        out += fmt::format(
            "| {} | {:.1f} s | {:.0f} / {:.0f} km/h | {:.1f} m | {:.0f} km/h | {} | "
            "{:.1f}° / {:.1f}° |\n",
            f.vehicle, f.zeroTo50Normal, f.topSpeedHigh, f.topSpeedNormal, f.brakingFrom50,
            f.steadyTurnSpeed, f.rollsAt50 ? "yes" : "no", f.steepestHigh, f.steepestNormal);
    }
    return out;
}

}  // namespace offroad
