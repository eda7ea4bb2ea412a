#pragma once

#include <string_view>

namespace offroad {

class GameObject;
class Runtime;

// Finds the object a script names: as the game finds it (an active object by name, or a path
// of active objects from a root), else through its path from a root object, inactive ones
// included, so a script can check that a panel is hidden.
GameObject* findScriptObject(const Runtime& runtime, std::string_view path);

}  // namespace offroad
