#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/SceneError.h"

namespace offroad {

class GameObject;
class Runtime;

// Builds objects from a scene file:
//   { "name": "Menu",
//     "objects":   [ object, ... ],
//     "templates": [ object, ... ] }
// object: { "name", "tag", "layer" (index or name), "active", "static", "position", "rotation"
//           (Euler degrees), "scale", "components": [ { "type": "ClassName", field: value... } ],
//           "children": [ object, ... ] }
// or      { "include": "prefabs/Truck.json", and any of name, tag, layer, active, static,
//           position, rotation, scale to override, "components" and "children" to add }.
// References are paths from the scene root ("GameCanvas/Elementals") or "@Template/Child";
// "./Child/Grandchild" (or "." itself) starts from the top object of the file it is written
// in, so an included file can point into itself wherever a scene puts it.
class SceneLoader {
  public:
    // `contentRoot` is where included files are looked up.
    SceneLoader(Runtime& runtime, std::filesystem::path contentRoot);

    // Loads into the runtime; on any problem nothing of the file stays and SceneError lists
    // every problem found.
    std::vector<GameObject*> loadFile(const std::filesystem::path& file);
    std::vector<GameObject*> loadText(const std::string& text, const std::string& fileName);

    // Reads a JSON file, reporting a syntax error with its line and column.
    static nlohmann::json parseFile(const std::filesystem::path& file);
    static nlohmann::json parseText(const std::string& text, const std::string& fileName);

  private:
    std::vector<GameObject*> load(const nlohmann::json& document, const std::string& fileName);

    Runtime& runtime_;
    std::filesystem::path contentRoot_;
};

}  // namespace offroad
