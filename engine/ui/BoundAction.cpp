/*
 * Reads, writes, copies and runs the lists of messages that UI events send. Reading fills each
 * action at once except for its object references, which are registered with the read context and
 * set later through references into the list. Errors gather their path on the way out, each level
 * putting its own part in front. BoundActionsKind offers the same reading, writing and copying for
 * a list held inside a larger value.
 */
#include "engine/ui/BoundAction.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Runtime.h"
#include "engine/scene/TypeRegistration.h"

namespace offroad {

using nlohmann::json;

void runBoundActions(const std::vector<BoundAction>& actions, Runtime& runtime,
                     const Value& eventValue, std::string_view where) {
    for (const BoundAction& action : actions) {
        // Looked up at the action's own turn, after the sends before it, and not for the whole
        // list in advance.
        GameObject* target = action.target.get();
        if (!target) {
            runtime.log().write(
                LogLevel::Error, "error",
                std::string(where) + ": the target of \"" + action.message + "\" is gone");
            continue;
        }
        // With an event value of 0.5, an action with the fixed argument 3 sends 3, and one without
        // sends 0.5.
        runtime.sendMessage(*target, action.message,
                            action.hasArgument ? action.argument : eventValue);
    }
}

namespace {

// Object paths resolve once the whole scene exists, like any other reference.
void resolveTarget(FieldReadContext& ctx, const json& path, const std::string& at,
                   Ref<GameObject>& into) {
    if (!path.is_string()) detail::wrongType("an object path", path);
    // The callback keeps a reference to `into` and runs after this function has returned, so the
    // action holding it must not move or be destroyed until the references are resolved.
    ctx.resolveLater(path.get<std::string>(), at, [&into](GameObject& target) -> std::string {
        into = Ref<GameObject>(target);
        return {};
    });
}

void readArgument(BoundAction& action, const json& j, FieldReadContext& ctx,
                  const std::string& at) {
    action.hasArgument = true;
    if (j.is_boolean()) {
        action.argument = j.get<bool>();
    } else if (j.is_number_integer()) {
        action.argument = j.get<int>();
    } else if (j.is_number()) {
        action.argument = j.get<float>();
    } else if (j.is_string()) {
        action.argument = j.get<std::string>();
    } else if (j.is_array()) {
        Vec3 v;
        FieldCodec<Vec3>::read(v, j, ctx);
        action.argument = v;
    } else if (j.is_object() && j.size() == 1 && j.contains("object")) {
        // The variant must hold a Ref before std::get can hand out a reference to it. Giving the
        // argument another type before the path resolves would leave that reference dangling.
        action.argument = Ref<GameObject>();
        resolveTarget(ctx, j["object"], at + ".object", std::get<Ref<GameObject>>(action.argument));
    } else {
        throw FieldError{"expected a boolean, number, text, [x, y, z] or {\"object\": path}", ""};
    }
}

// The counterpart of readArgument: an object reference is wrapped in {\"object\": ...} so that it
// isn't read back as a plain text. A value of another type is written as null.
json writeArgument(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* p = std::get_if<Vec3>(&v)) return FieldCodec<Vec3>::write(*p);
    if (auto* o = std::get_if<Ref<GameObject>>(&v)) {
        return json{{"object", FieldCodec<Ref<GameObject>>::write(*o)}};
    }
    return nullptr;
}

void readAction(BoundAction& action, const json& j, FieldReadContext& ctx, const std::string& at) {
    if (!j.is_object()) detail::wrongType("an action object", j);
    // Checked before the required keys, so a misspelt \"mesage\" is reported as unknown and not as
    // a missing message.
    for (const auto& [key, value] : j.items()) {
        if (key != "target" && key != "message" && key != "argument")
            throw FieldError{"unknown key \"" + key + "\" of an action", ""};
    }
    auto message = j.find("message");
    if (message == j.end() || !message->is_string() || message->get<std::string>().empty())
        throw FieldError{"an action needs a \"message\" text", ".message"};
    action.message = message->get<std::string>();
    auto target = j.find("target");
    if (target == j.end() || target->is_null())
        throw FieldError{"an action needs a \"target\" object path", ".target"};
    try {
        resolveTarget(ctx, *target, at + ".target", action.target);
    } catch (FieldError& e) {
        // Extends the path of the error in flight and rethrows it. `at` is passed separately
        // because late resolution happens when these handlers are long gone.
        e.path = ".target" + e.path;
        throw;
    }
    // Without the key, hasArgument keeps the false of a fresh action, and the event's own value is
    // sent.
    if (auto argument = j.find("argument"); argument != j.end()) {
        try {
            readArgument(action, *argument, ctx, at + ".argument");
        } catch (FieldError& e) {
            e.path = ".argument" + e.path;
            throw;
        }
    }
}

}  // namespace

void readBoundActions(std::vector<BoundAction>& actions, const json& j, FieldReadContext& ctx,
                      const std::string& at) {
    if (!j.is_array()) detail::wrongType("an array of actions", j);
    actions.clear();
    // Sized once before reading, because resolveTarget keeps references into the elements and
    // growing the vector step by step would move them. Clearing first makes every element a fresh
    // default, with nothing left of an earlier list.
    actions.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string index = "[" + std::to_string(i) + "]";
        try {
            readAction(actions[i], j[i], ctx, at + index);
        } catch (FieldError& e) {
            // A missing message in the third action thus arrives as \"[2].message\".
            e.path = index + e.path;
            throw;
        }
    }
}

json writeBoundActions(const std::vector<BoundAction>& actions) {
    json out = json::array();
    for (const BoundAction& a : actions) {
        json entry{{"target", FieldCodec<Ref<GameObject>>::write(a.target)},
                   {"message", a.message}};
        // Left out when there is none, so reading the list back gives hasArgument as false again.
        if (a.hasArgument) entry["argument"] = writeArgument(a.argument);
        out.push_back(std::move(entry));
    }
    return out;
}

void copyBoundActions(const std::vector<BoundAction>& src, std::vector<BoundAction>& dst,
                      const ObjectRemap& remap) {
    // Copies everything first, then remaps in place. Object arguments need the remap as much as
    // targets do, or they would keep the references of the source list.
    dst = src;
    for (BoundAction& a : dst) {
        FieldCodec<Ref<GameObject>>::copy(a.target, a.target, remap);
        if (auto* o = std::get_if<Ref<GameObject>>(&a.argument))
            FieldCodec<Ref<GameObject>>::copy(*o, *o, remap);
    }
}

void BoundActionsKind::read(void* value, const json& j, FieldReadContext& ctx) const {
    readBoundActions(actionsOf_(value), j, ctx);
}

void BoundActionsKind::write(const void* value, json& out) const {
    // actionsOf_ takes a non-const pointer, so the const is cast away; the list is only read here.
    out = writeBoundActions(actionsOf_(const_cast<void*>(value)));
}

void BoundActionsKind::copy(const void* src, void* dst, const ObjectRemap& remap) const {
    copyBoundActions(actionsOf_(const_cast<void*>(src)), actionsOf_(dst), remap);
}

}  // namespace offroad
