/*
 * Finds the live renderers whose boxes meet the main camera's view and calls onWillRenderObject on
 * their objects' components. enable() and disable() record changes in live_ and left_, and tidy()
 * settles them when the next pass starts. The pass makes its callbacks only after the loop over
 * live_, so a callback that switches renderers on or off does not disturb that loop.
 */
#include "engine/render/Visibility.h"

#include <algorithm>
#include <bit>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Runtime.h"

namespace offroad {

namespace {
constexpr std::size_t kNotLive = ~std::size_t{0};
}  // namespace

void Visibility::add(Renderer& renderer) {
    renderer.order_ = nextOrder_++;
}

void Visibility::enable(Renderer& renderer) {
    if (renderer.slot_ != kNotLive) return;
    // A renderer switched on again keeps its first place in the order.
    if (renderer.order_ < newestLive_) unsorted_ = true;
    // Not lowered by disable(). With 0, 1 and 2 enabled in turn, switching 1 off and on asks for a
    // sort; doing so with 2 does not.
    newestLive_ = std::max(newestLive_, renderer.order_);
    renderer.slot_ = live_.size();
    live_.push_back(&renderer);
}

void Visibility::disable(Renderer& renderer) {
    if (renderer.slot_ == kNotLive) return;
    // Nulled, not erased, so the slot_ of the other renderers stays right.
    live_[renderer.slot_] = nullptr;
    renderer.slot_ = kNotLive;
    ++holes_;
    left_.emplace_back(renderer);
}

void Visibility::tidy() {
    for (const Ref<Renderer>& gone : left_) {
        // One enabled again since has a slot, and the pass sets its flag.
        if (Renderer* r = gone.get(); r && r->slot_ == kNotLive) r->visible_ = false;
    }
    left_.clear();
    if (holes_ == 0 && !unsorted_) return;
    std::erase(live_, nullptr);
    if (unsorted_) {
        std::sort(live_.begin(), live_.end(),
                  [](const Renderer* a, const Renderer* b) { return a->order_ < b->order_; });
    }
    // Erasing and sorting move entries; with a stale slot_, disable() would null another
    // renderer's entry.
    for (std::size_t i = 0; i < live_.size(); ++i)
        live_[i]->slot_ = i;
    holes_ = 0;
    unsorted_ = false;
}

void Visibility::visibilityPass() {
    tidy();
    Camera* camera = Camera::main(runtime_);
    if (!camera) {
        for (Renderer* r : live_)
            r->visible_ = false;
        return;
    }
    const Frustum view = camera->frustum();
    // The objects in the order their first renderer came into view.
    seen_.clear();
    known_.reset(live_.size());
    for (Renderer* renderer : live_) {
        // Destroyed this frame: it leaves the list once the destroy is carried out.
        renderer->visible_ = !renderer->destroyed() && view.contains(renderer->bounds());
        if (!renderer->visible_) continue;
        GameObject& object = renderer->gameObject();
        if (known_.insert(&object)) seen_.emplace_back(object);
    }
    for (const Ref<GameObject>& object : seen_) {
        if (object) tellComponents(*object.get());
    }
}

void Visibility::tellComponents(GameObject& object) {
    // By index: a callback may add components to its own object.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        if (!c.hasHook(Hook::kWillRender) || !c.isBehaviour() || !c.isActiveAndEnabled()) continue;
        runtime_.guarded(c, "onWillRenderObject", [&c] { c.onWillRenderObject(); });
    }
}

void Visibility::SeenObjects::reset(std::size_t atMost) {
    // A power of two lets insert() wrap with a mask, and a table at most half full gives its probe
    // a free slot to stop at: 20 renderers ask for 40 and get 64.
    const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(16, atMost * 2));
    // When mark_ wraps to 0 the table is wiped, because 0 marks an unused slot and old marks would
    // come round again.
    if (slots_.size() < wanted || ++mark_ == 0) {
        slots_.assign(std::max(wanted, slots_.size()), Slot{});
        mark_ = 1;
    }
}

bool Visibility::SeenObjects::insert(const GameObject* object) {
    const std::size_t mask = slots_.size() - 1;
    // Fibonacci hashing of the address; the low bits are the allocator's alignment.
    std::size_t i =
        static_cast<std::size_t>(
            (reinterpret_cast<std::uintptr_t>(object) >> 4) * 0x9E3779B97F4A7C15ull >> 32) &
        mask;
    for (;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.mark != mark_) {
            slot = {object, mark_};
            return true;
        }
        if (slot.object == object) return false;
    }
}

}  // namespace offroad
