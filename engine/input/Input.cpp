/*
 * Collects key, pointer and axis input as it is fed and presents it to gameplay as per-frame
 * state. Held state and pointer position change at once, while down and up edges wait until
 * beginFrame publishes them and drops the previous frame's edges. Axis reads add a scripted value
 * to the held keys.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/EngineError.h"

namespace offroad {

namespace {
std::string keyName(std::string_view key) {
    std::string name(key);
    // Taking unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

bool isKnownAxis(std::string_view axis) {
    return axis == "Horizontal" || axis == "Vertical";
}
}  // namespace

Input::Input(Runtime&) {}

void Input::pressKey(std::string_view key) {
    std::string name = keyName(key);
    // Only a key that was not yet held gives a down edge, so repeated presses add nothing.
    if (keys_.held.insert(name).second) pending_.down.insert(std::move(name));
}

void Input::releaseKey(std::string_view key) {
    std::string name = keyName(key);
    if (keys_.held.erase(name) > 0) pending_.up.insert(std::move(name));
}

void Input::pressPointer(const Vec2& position) {
    pointer_.position = position;
    if (pointer_.held) return;
    pointer_.held = true;
    pointer_.pendingDown = true;
}

void Input::movePointer(const Vec2& position) {
    pointer_.position = position;
}

void Input::releasePointer() {
    if (!pointer_.held) return;
    pointer_.held = false;
    // A press and release between two frames leaves both edges pending, so a quick tap is still
    // seen although held is already false.
    pointer_.pendingUp = true;
}

void Input::setAxis(std::string_view axis, float value) {
    if (!isKnownAxis(axis))
        throw EngineError("input axis \"" + std::string(axis) + "\" is not set up");
    scriptedAxes_[std::string(axis)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::beginFrame() {
    keys_.down = std::move(pending_.down);
    keys_.up = std::move(pending_.up);
    // A moved-from set has unspecified contents, so it is cleared before new input arrives.
    pending_.down.clear();
    pending_.up.clear();
    pointer_.down = std::exchange(pointer_.pendingDown, false);
    pointer_.up = std::exchange(pointer_.pendingUp, false);
}

bool Input::getKey(std::string_view key) const {
    return keys_.held.contains(keyName(key));
}
bool Input::getKeyDown(std::string_view key) const {
    return keys_.down.contains(keyName(key));
}
bool Input::getKeyUp(std::string_view key) const {
    return keys_.up.contains(keyName(key));
}

float Input::keyAxis(std::string_view negative1, std::string_view negative2,
                     std::string_view positive1, std::string_view positive2) const {
    auto held = [this](std::string_view a, std::string_view b) {
        // The names are looked up as given, so callers must pass them in lower case.
        return keys_.held.contains(std::string(a)) || keys_.held.contains(std::string(b));
    };
    return (held(positive1, positive2) ? 1.0f : 0.0f) - (held(negative1, negative2) ? 1.0f : 0.0f);
}

float Input::getAxis(std::string_view axis) const {
    if (!isKnownAxis(axis))
        throw EngineError("input axis \"" + std::string(axis) + "\" is not set up");
    const float fromKeys =
        axis == "Horizontal" ? keyAxis("left", "a", "right", "d") : keyAxis("down", "s", "up", "w");
    auto scripted = scriptedAxes_.find(std::string(axis));
    const float extra = scripted == scriptedAxes_.end() ? 0.0f : scripted->second;
    // A held right key plus a scripted 0.5 makes 1.5, which is cut to 1.
    return std::clamp(fromKeys + extra, -1.0f, 1.0f);
}

}  // namespace offroad
