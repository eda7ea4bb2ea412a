#include "app/ScriptObjects.h"

#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

namespace offroad {

GameObject* findScriptObject(const Runtime& runtime, std::string_view path) {
    if (GameObject* active = runtime.find(path)) return active;
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : runtime.rootObjects()) {
        if (root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

}  // namespace offroad
