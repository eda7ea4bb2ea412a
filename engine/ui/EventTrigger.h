#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace offroad {

// The pointer and selection events a UI object can react to, named in scene files as written
// here ("PointerDown", "PointerUp"...).
enum class UiEventKind {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    BeginDrag,
    Drag,
    EndDrag,
    Drop,
    Scroll,
    Select,
    Deselect,
    Submit,
    Cancel,
};

std::string_view toString(UiEventKind kind);
std::optional<UiEventKind> parseUiEventKind(std::string_view name);

// Binds actions to pointer events of its object, for controls that react to more than a click
// (press and release of a HUD pedal, say).
//
// JSON: "triggers": [ { "event": "PointerDown", "actions": [ action, ... ] }, ... ]
class EventTrigger : public Component {
    OFFROAD_COMPONENT(EventTrigger)
  public:
    struct Entry {
        UiEventKind event = UiEventKind::PointerClick;
        UiEvent<> actions;
    };
    std::vector<Entry> triggers;

    // Runs every entry bound to `kind` in order, when the trigger is active and enabled.
    // Returns whether any entry was bound to it.
    bool fire(UiEventKind kind);
    // The first entry for `kind`, added when there is none: for code that listens.
    UiEvent<>& on(UiEventKind kind);
};

}  // namespace offroad
