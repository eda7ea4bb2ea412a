#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace offroad {

class Component;
class GameObject;
class Runtime;
struct FieldInfo;

// Finds the object a script names: as the game finds it (an active object by name, or a path
// of active objects from a root), else through its path from a root object, inactive ones
// included, so a script can check that a panel is hidden. Destroyed objects are never found.
GameObject* findScriptObject(const Runtime& runtime, std::string_view path);

// Writes `value` into a field of `component` as a scene file sets it. The object paths in it are
// found at once in the running game, as findScriptObject finds them, or "@Template/Child" for a
// template. Returns an empty text when it wrote the field, else what was wrong with the value
// ("Marks[1]: expected an integer, got string").
std::string writeScriptField(Runtime& runtime, Component& component, const FieldInfo& field,
                             const nlohmann::json& value);

}  // namespace offroad
