#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/FieldKind.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/BoundAction.h"

namespace offroad {

// A UI event (a click, a value change): the actions the scene binds to it, then the listeners
// code adds at run time. `Args` is empty or one bool/int/float/text argument.
template <class... Args>
class UiEvent {
    static_assert(sizeof...(Args) <= 1, "a UI event carries at most one value");

  public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = int;

    std::vector<BoundAction> actions;

    ListenerId addListener(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    // Returns false when `id` was not (or no longer) registered.
    bool removeListener(ListenerId id) {
        return std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; }) > 0;
    }
    void removeAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Each action and listener runs guarded, so one failure does not silence the rest. Listeners
    // run from a snapshot: one may add or remove listeners (itself included) while it runs.
    void invoke(Runtime& runtime, std::string_view where, Args... args) const {
        runBoundActions(actions, runtime, Value(args...), where);
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) {
            runtime.guarded(where, [&] { e.listener(args...); });
        }
    }

  private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

// In a scene file an event is its list of bound actions; code listeners are never copied.
template <class... Args>
struct FieldCodec<UiEvent<Args...>, void> : detail::KindCodec<UiEvent<Args...>> {
    static const FieldKind& kind() {
        static const BoundActionsKind kind([](void* event) -> std::vector<BoundAction>& {
            return static_cast<UiEvent<Args...>*>(event)->actions;
        });
        return kind;
    }
};

}  // namespace offroad
