#include "app/ScriptObjects.h"

#include <nlohmann/json.hpp>

#include "engine/scene/ComponentType.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

namespace offroad {

namespace {

GameObject* below(GameObject& root, std::string_view rest) {
    if (rest.empty()) return &root;
    Transform* t = root.transform().find(rest);
    return t ? &t->gameObject() : nullptr;
}

GameObject* findTemplateObject(const Runtime& runtime, std::string_view path) {
    const auto slash = path.find('/');
    GameObject* root = runtime.findTemplate(path.substr(0, slash));
    if (!root) return nullptr;
    return below(*root, slash == std::string_view::npos ? "" : path.substr(slash + 1));
}

// A scene file's references are resolved once its whole scene exists; a script's point into a
// game that is running already, so each is resolved as the field is read. A reference that does
// not resolve fails like a value of the wrong type: the readers above add where it was to the
// error as it passes them, so the sub-path meant for a later report is not needed.
class RunningGameReferences final : public FieldReadContext {
  public:
    explicit RunningGameReferences(Runtime& runtime) : runtime_(runtime) {}

    void resolveLater(std::string path, std::string,
                      std::function<std::string(GameObject&)> assign) override {
        GameObject* target = path.starts_with('@')
                                 ? findTemplateObject(runtime_, std::string_view(path).substr(1))
                                 : findScriptObject(runtime_, path);
        if (!target) throw FieldError{"no object named \"" + path + "\"", ""};
        if (std::string why = assign(*target); !why.empty()) throw FieldError{why, ""};
    }

    Runtime& runtime() override { return runtime_; }

  private:
    Runtime& runtime_;
};

}  // namespace

GameObject* findScriptObject(const Runtime& runtime, std::string_view path) {
    if (GameObject* active = runtime.find(path)) return active;
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : runtime.rootObjects()) {
        if (root->name() != rootName) continue;
        if (GameObject* found =
                below(*root, slash == std::string_view::npos ? "" : path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

std::string writeScriptField(Runtime& runtime, Component& component, const FieldInfo& field,
                             const nlohmann::json& value) {
    RunningGameReferences references(runtime);
    try {
        field.read(component, value, references);
    } catch (const FieldError& e) {
        return field.name + e.path + ": " + e.reason;
    }
    return {};
}

}  // namespace offroad
