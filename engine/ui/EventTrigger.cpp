/*
 * Reads, writes and copies the trigger list of a scene object and runs the entries bound to an
 * event. Names and kinds convert through one table, so reading and writing agree on the spelling.
 * Reading stops at the first bad entry with an error that carries its path. Code can add its own
 * listeners to the same list, and firing an event runs them along with the scene's actions.
 */
#include "engine/ui/EventTrigger.h"

#include <array>
#include <string>

#include "engine/scene/TypeBuilder.h"

namespace offroad {

namespace {
// Indexed by the enum's value, so the order here must match UiEventKind: a new kind needs its name
// at the same position.
constexpr std::array<std::string_view, 14> kKindNames = {
    "PointerEnter", "PointerExit", "PointerDown", "PointerUp", "PointerClick",
    "BeginDrag",    "Drag",        "EndDrag",     "Drop",      "Scroll",
    "Select",       "Deselect",    "Submit",      "Cancel",
};
}  // namespace

std::string_view toString(UiEventKind kind) {
    // A value outside the table makes at() throw std::out_of_range.
    return kKindNames.at(static_cast<std::size_t>(kind));
}

std::optional<UiEventKind> parseUiEventKind(std::string_view name) {
    for (std::size_t i = 0; i < kKindNames.size(); ++i) {
        if (kKindNames[i] == name) return static_cast<UiEventKind>(i);
    }
    return std::nullopt;
}

namespace {

void readEntry(EventTrigger::Entry& m, const nlohmann::json& j, FieldReadContext& ctx,
               const std::string& at) {
    if (!j.is_object()) detail::wrongType("an object", j);
    auto event = j.find("event");
    if (event == j.end() || !event->is_string())
        throw FieldError{"a trigger needs an \"event\" name", ".event"};
    auto kind = parseUiEventKind(event->get<std::string>());
    if (!kind) throw FieldError{"unknown event \"" + event->get<std::string>() + "\"", ".event"};
    m.event = *kind;
    auto actions = j.find("actions");
    if (actions == j.end()) throw FieldError{"a trigger needs \"actions\"", ".actions"};
    try {
        readBoundActions(m.actions.actions, *actions, ctx, at + ".actions");
    } catch (FieldError& e) {
        e.path = ".actions" + e.path;
        throw;
    }
}

}  // namespace

// The whole list at once, so that each entry knows its index for error paths.
template <>
struct FieldCodec<std::vector<EventTrigger::Entry>> {
    using Entries = std::vector<EventTrigger::Entry>;
    static void read(Entries& m, const nlohmann::json& j, FieldReadContext& ctx) {
        if (!j.is_array()) detail::wrongType("an array", j);
        // Clearing before the resize makes each entry start from its defaults, so listeners added
        // to earlier entries do not survive a read.
        m.clear();
        m.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string index = "[" + std::to_string(i) + "]";
            try {
                readEntry(m[i], j[i], ctx, index);
            } catch (FieldError& e) {
                // Each level puts its own part in front as the error travels up: a missing event
                // name in the third entry leaves readEntry as ".event" and arrives as "[2].event".
                e.path = index + e.path;
                throw;
            }
        }
    }
    static nlohmann::json write(const Entries& m) {
        nlohmann::json out = nlohmann::json::array();
        for (const EventTrigger::Entry& e : m) {
            out.push_back({{"event", std::string(toString(e.event))},
                           {"actions", writeBoundActions(e.actions.actions)}});
        }
        return out;
    }
    static void copy(const Entries& src, Entries& dst, const ObjectRemap& remap) {
        dst.resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i) {
            dst[i].event = src[i].event;
            copyBoundActions(src[i].actions.actions, dst[i].actions.actions, remap);
        }
    }
};

OFFROAD_REGISTER(EventTrigger, Component) {
    OFFROAD_FIELD(triggers);
}

bool EventTrigger::fire(UiEventKind kind) {
    if (!isActiveAndEnabled()) return false;
    const std::string where =
        "EventTrigger." + std::string(toString(kind)) + " on " + gameObject().path();
    bool bound = false;
    // By index: an action may add entries to this very trigger.
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i].event != kind) continue;
        bound = true;
        // Runs a copy, because an action that adds an entry can make the vector reallocate and
        // move the event being invoked. The size is read again on each pass, so an entry added for
        // the same kind still runs in this call.
        UiEvent<> actions = triggers[i].actions;
        actions.invoke(runtime(), where);
    }
    return bound;
}

// The reference points into the vector, so use it at once: adding another entry later can
// invalidate it. With several entries for a kind, listeners go to the first.
UiEvent<>& EventTrigger::on(UiEventKind kind) {
    for (Entry& e : triggers) {
        if (e.event == kind) return e.actions;
    }
    triggers.push_back({kind, {}});
    return triggers.back().actions;
}

}  // namespace offroad
