/*
 * Turns an object path or key name from a script into a click, a press or a release on the running
 * game. Failed lookups and refusals come back as a text for the caller to report, and an empty
 * text means the action was carried out. HUD controls and buttons are looked up anew on each call,
 * so no component pointer outlives the call that found it.
 */
#include "app/PlaytestInput.h"

#include <fmt/format.h>

#include "app/ScriptObjects.h"
#include "engine/input/HudControl.h"
#include "engine/input/Input.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"

namespace offroad {

namespace {

// The component of type T on the object at `path`; `problem` says why there is none.
template <class T>
T* findOn(Runtime& runtime, const std::string& path, const char* kind, std::string& problem) {
    GameObject* object = findScriptObject(runtime, path);
    if (!object) {
        problem = fmt::format("no object named \"{}\"", path);
        return nullptr;
    }
    T* component = object->getComponent<T>();
    if (!component) problem = fmt::format("{} has no {}", object->path(), kind);
    return component;
}

std::string setControl(Runtime& runtime, const std::string& path, bool down) {
    std::string problem;
    HudControl* control = findOn<HudControl>(runtime, path, "HUD control", problem);
    if (!control) return problem;
    if (!down) {
        // A control hidden since it was pressed has let go already; releasing it is no fault.
        control->release();
        return {};
    }
    if (!control->isActiveAndEnabled())
        return fmt::format("{} is inactive", control->gameObject().path());
    control->press();
    return {};
}

}  // namespace

std::string clickButton(Runtime& runtime, const std::string& path) {
    std::string problem;
    Button* button = findOn<Button>(runtime, path, "Button", problem);
    if (!button) return problem;
    if (button->click()) return {};
    const std::string where = button->gameObject().path();
    // The reason is worked out only after click() has refused, to tell a hidden button from one
    // that shows but takes no clicks.
    return button->isActiveAndEnabled() ? fmt::format("{} is not interactable", where)
                                        : fmt::format("{} is inactive", where);
}

std::string setInput(Runtime& runtime, InputAction::Device device, const std::string& name,
                     bool down) {
    // For a control `name` is an object path. A key name goes to the input service as it stands,
    // and that branch reports no failure.
    if (device == InputAction::Device::Control) return setControl(runtime, name, down);
    Input& input = runtime.service<Input>();
    if (down) {
        input.pressKey(name);
    } else {
        input.releaseKey(name);
    }
    return {};
}

}  // namespace offroad
