#include "app/PlaytestDriver.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/ScriptObjects.h"
#include "engine/input/HudControl.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/VehicleController.h"

namespace offroad {

namespace {

// Degrees of heading error that ask for full steering: enough to hold a line without weaving
// at speed, whatever the steering lock of the vehicle.
constexpr float kFullSteerDegrees = 25;
// Within this much heading error the driver keeps its speed; by this plus kTurnSpan it crawls.
constexpr float kOffLineDegrees = 15;
constexpr float kTurnSpan = 75;
// How far ahead of a turn it starts slowing for it, metres.
constexpr float kCornerLookahead = 30;
// Slopes steeper than this (degrees, either way) are taken slower, down to half speed at
// kSteepSpan degrees more.
constexpr float kSteepDegrees = 8;
constexpr float kSteepSpan = 12;
constexpr float kCrawl = 1.0f;         // m/s, the least it aims at while a waypoint is ahead
constexpr float kBackUpDistance = 6;   // metres: far enough to turn away from what held it
constexpr float kStoppedSpeed = 0.3f;  // m/s
constexpr float kStopSeconds = 5;

Vec2 flat(const Vec3& v) {
    return {v.x, v.z};
}

// The heading of a direction on the ground, degrees, turning right from +z towards +x.
float heading(Vec2 d) {
    return glm::degrees(std::atan2(d.x, d.y));
}

float wrapDegrees(float a) {
    while (a > 180)
        a -= 360;
    while (a < -180)
        a += 360;
    return a;
}

float unit(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

std::string at(const Vec3& p) {
    return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
}

}  // namespace

DriverControls chooseControls(const DriverView& view, const Vec3& waypoint,
                              const std::optional<Vec3>& next, const DriverSettings& s) {
    const Vec2 to = flat(waypoint - view.position);
    const float distance = glm::length(to);
    Vec2 facing = flat(view.forward);
    if (glm::length(facing) < 1e-4f) facing = {0, 1};
    const float error = distance > 1e-4f ? wrapDegrees(heading(to) - heading(facing)) : 0.0f;

    DriverControls c;
    c.steer = std::clamp(error / kFullSteerDegrees, -1.0f, 1.0f);
    float target =
        s.speed * math::lerp(1.0f, 0.3f, unit((std::abs(error) - kOffLineDegrees) / kTurnSpan));
    if (next) {
        const Vec2 leg = flat(*next - waypoint);
        const float corner = glm::length(leg) > 1e-4f && distance > 1e-4f
                                 ? std::abs(wrapDegrees(heading(leg) - heading(to)))
                                 : 0.0f;
        const float cornerSpeed =
            s.speed * math::lerp(1.0f, 0.35f, unit((corner - kOffLineDegrees) / kTurnSpan));
        target =
            std::min(target, math::lerp(cornerSpeed, s.speed, unit(distance / kCornerLookahead)));
    } else {
        // The last waypoint: come in slowly enough to stop on it.
        target = std::min(target, std::max(1.5f, 0.4f * distance));
    }
    const float pitch =
        glm::degrees(std::asin(std::clamp(glm::normalize(view.forward).y, -1.0f, 1.0f)));
    target *= math::lerp(1.0f, 0.5f, unit((std::abs(pitch) - kSteepDegrees) / kSteepSpan));
    c.targetSpeed = std::max(target, kCrawl);

    // The pedals from how far the speed is off the aim, over a share of the aim, so a slow crawl
    // and a fast road both settle without surging.
    const float span = std::max(c.targetSpeed * 0.3f, 1.0f);
    const float over = view.forwardSpeed - c.targetSpeed;
    c.gas = unit(-over / span);
    c.brake = unit((over - 0.5f) / span);
    return c;
}

bool StuckDetector::update(const Vec3& position, float dt, bool driving) {
    if (!driving || !anchored_) {
        reset(position);
        return false;
    }
    if (glm::distance(position, anchor_) > distance_) {
        reset(position);
        return false;
    }
    still_ += dt;
    return still_ >= seconds_;
}

void StuckDetector::reset(const Vec3& position) {
    anchor_ = position;
    still_ = 0;
    anchored_ = true;
}

// ---- the driver's hands on the game -----------------------------------------------------------

// Presses what a player would: the vehicle's on-screen pedals while touch control drives it,
// and steers as the HUD does (its arrows, its on-screen wheel dragged by a finger, or the
// device tilted), and otherwise the keys, which drive every vehicle alongside the screen. A control
// is pressed while its input is below what the driver wants and let go while above, so a button
// that only knows down and up gives the share asked of it, as a thumb tapping a pedal does; keys,
// which answer at once, are held for that share of the frames.
struct RouteDriver::Hands {
    explicit Hands(Runtime& runtime) : rt(runtime) {}

    VehicleController* vehicle() const {
        GameObject* player = rt.findWithTag("Player");
        return player ? player->getComponent<VehicleController>() : nullptr;
    }

    void apply(VehicleController& vc, const DriverControls& c) {
        const bool pedals = vc.touchControl && usable(vc.gasPedal) && usable(vc.brakePedal);
        channel(kGas, pedals ? vc.gasPedal.get() : nullptr, c.gas);
        channel(kBrake, pedals ? vc.brakePedal.get() : nullptr, c.brake);
        const Steering how = steeringOf(vc);
        const bool arrows = how == Steering::Arrows;
        channel(kRight, arrows ? vc.rightButton.get() : nullptr,
                how == Steering::Keys || arrows ? std::max(c.steer, 0.0f) : 0.0f);
        channel(kLeft, arrows ? vc.leftButton.get() : nullptr,
                how == Steering::Keys || arrows ? std::max(-c.steer, 0.0f) : 0.0f);
        if (how == Steering::Wheel) {
            turnWheel(vc, c.steer);
        } else {
            letGoOfWheel();
        }
        if (how == Steering::Tilt) {
            tilt(vc, c.steer);
        } else {
            holdLevel();
        }
    }

    // Moves the HUD's gear lever to a slot ("ReverseSlot", "HighSlot", "NormalSlot").
    bool shift(const char* slot) {
        GameObject* lever = findScriptObject(rt, "GearShifter");
        if (!lever) return false;
        for (const Transform* child : lever->transform().children()) {
            if (child->gameObject().name() != slot) continue;
            Button* button = child->gameObject().getComponent<Button>();
            return button && button->click();
        }
        return false;
    }

    void letGo() {
        letGoOfWheel();
        holdLevel();
        for (int i = 0; i < kChannels; ++i)
            channel(i, nullptr, 0);
        for (Ref<HudControl>& c : held) {
            if (c) c->release();
            c = {};
        }
    }

    Runtime& rt;

  private:
    enum { kGas, kBrake, kRight, kLeft, kChannels };
    static constexpr const char* kKeys[kChannels] = {"w", "s", "d", "a"};

    enum class Steering { Arrows, Wheel, Tilt, Keys };
    // How the HUD steers this vehicle now, as the options set it; the keys where it does not.
    static Steering steeringOf(const VehicleController& vc) {
        if (!vc.touchControl) return Steering::Keys;
        if (vc.tiltSteering) return Steering::Tilt;
        if (vc.steeringWheelControl)
            return usable(vc.steeringWheel) ? Steering::Wheel : Steering::Keys;
        return usable(vc.leftButton) && usable(vc.rightButton) ? Steering::Arrows : Steering::Keys;
    }

    static bool usable(const Ref<HudControl>& c) { return c && c->isActiveAndEnabled(); }

    // The wheel and the tilt turn as far as a finger drags or the hands tilt, a distance the
    // driver does not know for the vehicle or the device; so it moves them by what is still
    // missing of the steering it wants, as the vehicle reads it, a share of the screen's width
    // (or of full tilt) every frame, and they settle within a few frames.
    static constexpr float kWheelDragPerFrame = 0.05f;  // of the screen's width, at full error
    static constexpr float kTiltPerFrame = 0.3f;
    // Where the thumb comes down on the on-screen wheel, as shares of the screen.
    static constexpr Vec2 kWheelGrab{0.15f, 0.8f};

    void turnWheel(VehicleController& vc, float wanted) {
        Input& input = rt.service<Input>();
        const Screen& screen = rt.service<Screen>();
        const Vec2 size(static_cast<float>(screen.width), static_cast<float>(screen.height));
        if (!wheel) {
            wheel = vc.steeringWheel;
            drag = 0;
            input.pressPointer(kWheelGrab * size);
            wheel->press();
        }
        drag += (wanted - vc.steerInput) * kWheelDragPerFrame * size.x;
        input.movePointer(kWheelGrab * size + Vec2(drag, 0));
    }

    void letGoOfWheel() {
        if (!wheel) return;
        wheel->release();
        rt.service<Input>().releasePointer();
        wheel = {};
    }

    void tilt(VehicleController& vc, float wanted) {
        tiltX = std::clamp(tiltX + (wanted - vc.steerInput) * kTiltPerFrame, -1.0f, 1.0f);
        rt.service<Input>().setAcceleration({tiltX, 0, 0});
        tilting = true;
    }

    void holdLevel() {
        if (!tilting) return;
        tiltX = 0;
        rt.service<Input>().setAcceleration(Vec3(0));
        tilting = false;
    }

    // One of the driver's inputs through `control`, or its key when there is none.
    void channel(int i, HudControl* control, float wanted) {
        if (held[i] && held[i].get() != control) {
            held[i]->release();
            held[i] = {};
        }
        if (control) {
            setKey(i, false);
            held[i] = Ref<HudControl>(control);
            if (wanted > 0 && control->inputValue() < wanted) {
                control->press();
            } else {
                control->release();
            }
            return;
        }
        carry[i] += wanted;
        const bool down = carry[i] >= 0.5f;
        if (down) carry[i] -= 1;
        if (wanted <= 0) carry[i] = 0;
        setKey(i, down);
    }

    void setKey(int i, bool down) {
        if (down == keyDown[i]) return;
        Input& input = rt.service<Input>();
        if (down) {
            input.pressKey(kKeys[i]);
        } else {
            input.releaseKey(kKeys[i]);
        }
        keyDown[i] = down;
    }

    Ref<HudControl> held[kChannels];
    Ref<HudControl> wheel;  // held while steering by it
    float drag = 0;         // pixels from where the thumb came down
    float tiltX = 0;
    bool tilting = false;
    float carry[kChannels] = {0, 0, 0, 0};
    bool keyDown[kChannels] = {false, false, false, false};
};

// ---- the route --------------------------------------------------------------------------------

RouteDriver::RouteDriver(Runtime& runtime, std::vector<Waypoint> route, DriverSettings settings)
    : rt_(runtime),
      route_(std::move(route)),
      settings_(settings),
      hands_(std::make_unique<Hands>(runtime)),
      stuck_(settings.stuckSeconds, settings.stuckDistance) {}

RouteDriver::~RouteDriver() {
    letGo();
}

void RouteDriver::letGo() {
    hands_->letGo();
}

RouteDriver::State RouteDriver::fail(std::string problem) {
    letGo();
    problem_ = std::move(problem);
    rt_.log().event("drive", "gave up: " + problem_);
    return State::Failed;
}

RouteDriver::State RouteDriver::beforeFrame() {
    VehicleController* vc = hands_->vehicle();
    if (!vc)
        return fail(
            R"(there is no vehicle tagged "Player" to drive (free drive without one, or it was destroyed))");
    const Transform& t = vc->transform();
    const DriverView view{t.position(), t.forward(), vc->lastForwardSpeed};
    const double now = rt_.clock().preciseUnscaledTime();
    if (!started_) {
        started_ = true;
        startedAt_ = now;
        stuck_.reset(view.position);
        rt_.log().event("drive",
                        fmt::format("{} from {}: {} waypoint{} at {:.0f} km/h",
                                    vc->gameObject().name(), at(view.position), route_.size(),
                                    route_.size() == 1 ? "" : "s", settings_.speed * 3.6f));
        if (vc->reverse && !hands_->shift("HighSlot"))
            return fail("the vehicle is in reverse and there is no gear lever to put it forward");
    }
    if (now - startedAt_ > settings_.timeoutSeconds) {
        const Waypoint& w = route_[std::min(next_, route_.size() - 1)];
        return fail(
            fmt::format("timed out after {:g} s at {}, heading for waypoint {} of {} ({}), "
                        "{:.1f} m away",
                        settings_.timeoutSeconds, at(view.position), next_ + 1, route_.size(),
                        w.name, glm::distance(flat(view.position), flat(w.position))));
    }
    const float dt = rt_.clock().deltaTime();
    switch (phase_) {
        case Phase::Following:
            follow(view, dt);
            break;
        case Phase::BackingUp:
            backUp(view, dt);
            break;
        case Phase::Stopping:
            stop(view, dt);
            break;
    }
    if (!problem_.empty()) return State::Failed;
    return phase_ == Phase::Stopping && phaseTime_ < 0 ? State::Done : State::Driving;
}

void RouteDriver::reached(const DriverView& view) {
    rt_.log().event("drive", fmt::format("waypoint {} of {} reached ({}) at {}", next_ + 1,
                                         route_.size(), route_[next_].name, at(view.position)));
    ++next_;
    tries_ = 0;
    stuck_.reset(view.position);
    if (next_ == route_.size()) {
        rt_.log().event("drive", fmt::format("route done in {:.1f} s",
                                             rt_.clock().preciseUnscaledTime() - startedAt_));
        phase_ = Phase::Stopping;
        phaseTime_ = 0;
    }
}

void RouteDriver::follow(const DriverView& view, float dt) {
    const Vec3 goal = route_[next_].position;
    const float distance = glm::distance(flat(view.position), flat(goal));
    // A waypoint driven past (beyond it along the leg that leads there) counts as reached, so a
    // vehicle that swings wide of one does not turn back for it.
    const bool passed =
        next_ > 0 && distance < 3 * settings_.reachRadius &&
        glm::dot(flat(view.position - goal), flat(goal - route_[next_ - 1].position)) > 0;
    if (distance <= settings_.reachRadius || passed) {
        reached(view);
        return;
    }
    const std::optional<Vec3> after =
        next_ + 1 < route_.size() ? std::optional<Vec3>(route_[next_ + 1].position) : std::nullopt;
    const DriverControls c = chooseControls(view, goal, after, settings_);
    VehicleController* vc = hands_->vehicle();
    hands_->apply(*vc, c);
    if (!stuck_.update(view.position, dt, c.gas > 0.05f)) return;
    if (tries_ >= settings_.triesPerWaypoint) {
        fail(fmt::format("stuck at {} after {} tries, heading for waypoint {} of {} ({})",
                         at(view.position), tries_, next_ + 1, route_.size(), route_[next_].name));
        return;
    }
    ++tries_;
    leverBack_ = vc->automaticGear ? "NormalSlot" : "HighSlot";
    rt_.log().event("drive", fmt::format("stuck at {}: no headway for {:g} s; reversing (try {} "
                                         "of {})",
                                         at(view.position), settings_.stuckSeconds, tries_,
                                         settings_.triesPerWaypoint));
    if (!hands_->shift("ReverseSlot")) {
        fail("stuck, and there is no gear lever to back up with");
        return;
    }
    phase_ = Phase::BackingUp;
    phaseTime_ = 0;
    phaseStart_ = view.position;
}

void RouteDriver::backUp(const DriverView& view, float dt) {
    phaseTime_ += dt;
    const std::optional<Vec3> none;
    DriverControls c = chooseControls(view, route_[next_].position, none, settings_);
    // Backwards, the wheel turned away from the waypoint swings the nose towards it.
    c.steer = -c.steer;
    c.gas = 0.7f;
    c.brake = 0;
    hands_->apply(*hands_->vehicle(), c);
    const float moved = glm::distance(view.position, phaseStart_);
    if (phaseTime_ < settings_.backUpSeconds && moved < kBackUpDistance) return;
    hands_->shift(leverBack_);
    rt_.log().event("drive", fmt::format("backed up {:.1f} m; driving on", moved));
    stuck_.reset(view.position);
    phase_ = Phase::Following;
}

void RouteDriver::stop(const DriverView& view, float dt) {
    phaseTime_ += dt;
    DriverControls c;
    c.brake = 1;
    hands_->apply(*hands_->vehicle(), c);
    if (std::abs(view.forwardSpeed) < kStoppedSpeed || phaseTime_ > kStopSeconds) {
        letGo();
        phaseTime_ = -1;  // done
    }
}

}  // namespace offroad
