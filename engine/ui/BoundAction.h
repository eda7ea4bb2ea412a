#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ComponentType.h"
#include "engine/scene/FieldKind.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Value.h"

namespace offroad {

class GameObject;
class Runtime;

// One action a scene binds to a UI event: send `message` to `target`. Without a fixed argument
// the event's own value goes along (a slider's value, a toggle's state), as the bound handler
// expects; with one, that argument is sent every time.
//
// JSON: { "target": "GameCanvas/Panel", "message": "SetState", "argument": 3 }
// An argument is a boolean, a number, a text, [x, y, z] or { "object": "Path" }.
struct BoundAction {
    Ref<GameObject> target;
    std::string message;
    bool hasArgument = false;
    Value argument;
};

// Sends every action in order; a vanished target is logged under `where` and skipped.
void runBoundActions(const std::vector<BoundAction>& actions, Runtime& runtime,
                     const Value& eventValue, std::string_view where);

// Scene-file reading, inspection and template copying of action lists. `at` is where the list
// sits below the field ("[2].actions"), so a missing target is reported at its own place.
void readBoundActions(std::vector<BoundAction>& actions, const nlohmann::json& j,
                      FieldReadContext& ctx, const std::string& at = "");
nlohmann::json writeBoundActions(const std::vector<BoundAction>& actions);
void copyBoundActions(const std::vector<BoundAction>& src, std::vector<BoundAction>& dst,
                      const ObjectRemap& remap);

// The field kind of an action list inside a value (a UI event's list), found by `actionsOf`.
class BoundActionsKind final : public FieldKind {
  public:
    using ActionsOf = std::vector<BoundAction>& (*)(void* value);
    explicit BoundActionsKind(ActionsOf actionsOf) : actionsOf_(actionsOf) {}
    void read(void* value, const nlohmann::json& j, FieldReadContext& ctx) const override;
    void write(const void* value, nlohmann::json& out) const override;
    void copy(const void* src, void* dst, const ObjectRemap& remap) const override;

  private:
    ActionsOf actionsOf_;
};

}  // namespace offroad
