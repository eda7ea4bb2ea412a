#pragma once

#include <string>

#include "app/PlaytestScript.h"

namespace offroad {

class Runtime;

// The script's hands on the game's controls. Each returns an empty text when it acted, else
// what stopped it.

// Clicks the button on the object at `path`, as a tap on the screen would.
std::string clickButton(Runtime& runtime, const std::string& path);
// Puts a key (by name) or a HUD control (by object path) down or up.
std::string setInput(Runtime& runtime, InputAction::Device device, const std::string& name,
                     bool down);

}  // namespace offroad
