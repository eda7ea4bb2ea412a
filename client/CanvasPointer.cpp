/*
 * Turns presses, moves and releases into calls on UI components, using the rectangles the layout
 * gives. canvasTarget finds the object; press stores it with its rectangle in holds_ under the
 * pointer's id, and move and release act on that hold, not on what lies under the pointer by then.
 * Only release looks again, to decide whether the pointer is still over the same object and so
 * makes a click.
 */
#include "client/CanvasPointer.h"

#include <algorithm>

#include "engine/input/HudControl.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace offroad {

namespace {

bool reacts(const GameObject& o) {
    return o.getComponent<Button>() || o.getComponent<Toggle>() || o.getComponent<Slider>() ||
           o.getComponent<EventTrigger>() || o.getComponent<HudControl>();
}

bool catchesPointer(const GameObject& o) {
    return reacts(o) || o.getComponent<Graphic>();
}

void slide(GameObject& target, const ScreenRect& rect, const Vec2& at) {
    if (Slider* slider = target.getComponent<Slider>(); slider && slider->isActiveAndEnabled()) {
        // Only x matters: in a rectangle from 100 to 300, a pointer at 150 gives 50 / 200 = 0.25,
        // and one beyond either end gives 0 or 1. The width counts as at least one pixel, so an
        // empty rectangle cannot divide by zero.
        const float width = std::max(rect.size().x, 1.0f);
        slider->setNormalizedValue(std::clamp((at.x - rect.min.x) / width, 0.0f, 1.0f));
    }
}

void fire(GameObject& target, UiEventKind kind) {
    if (EventTrigger* trigger = target.getComponent<EventTrigger>()) trigger->fire(kind);
}

}  // namespace

GameObject* canvasTarget(const Vec2& at, const std::vector<CanvasNode>& nodes, ScreenRect* rect) {
    // Nodes are in drawing order, so going backwards meets the frontmost first.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        GameObject* o = it->object.get();
        if (!o || !o->activeInHierarchy() || !it->rect.contains(at) || !catchesPointer(*o))
            continue;
        // Up the parents to the nearest object that reacts; a plain picture stops the pointer.
        for (Transform* t = &o->transform(); t; t = t->parent()) {
            GameObject& candidate = t->gameObject();
            if (!reacts(candidate)) continue;
            if (rect) {
                // The reacting parent may have no node of its own; the rectangle that was hit then
                // stands in.
                auto node = std::find_if(nodes.begin(), nodes.end(), [&](const CanvasNode& n) {
                    return n.object.get() == &candidate;
                });
                *rect = node != nodes.end() ? node->rect : it->rect;
            }
            return &candidate;
        }
        return nullptr;
    }
    return nullptr;
}

bool clickShortcut(const std::string& key, const std::vector<CanvasNode>& nodes) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        GameObject* o = it->object.get();
        Button* button = o ? o->getComponent<Button>() : nullptr;
        // The first match ends the search with click()'s own answer; buttons behind it with the
        // same shortcut are not tried.
        if (button && button->shortcut == key && button->isActiveAndEnabled())
            return button->click();
    }
    return false;
}

bool CanvasPointer::press(std::int64_t pointer, const Vec2& at,
                          const std::vector<CanvasNode>& nodes) {
    ScreenRect rect;
    GameObject* target = canvasTarget(at, nodes, &rect);
    if (!target) {
        // Whatever stops the pointer still keeps it from the camera.
        return std::any_of(nodes.begin(), nodes.end(), [&](const CanvasNode& n) {
            return n.object && n.object->activeInHierarchy() && n.rect.contains(at) &&
                   catchesPointer(*n.object.get());
        });
    }
    // The rectangle stays as it was at the press, so a dragged slider keeps one scale even if the
    // layout changes meanwhile.
    holds_[pointer] = {Ref<GameObject>(target), rect};
    if (HudControl* control = target->getComponent<HudControl>();
        control && control->isActiveAndEnabled())
        control->press();
    fire(*target, UiEventKind::PointerDown);
    slide(*target, rect, at);
    return true;
}

void CanvasPointer::move(std::int64_t pointer, const Vec2& at, const std::vector<CanvasNode>&) {
    auto it = holds_.find(pointer);
    if (it == holds_.end() || !it->second.target) return;
    slide(*it->second.target.get(), it->second.rect, at);
    fire(*it->second.target.get(), UiEventKind::Drag);
}

void CanvasPointer::release(std::int64_t pointer, const Vec2& at,
                            const std::vector<CanvasNode>& nodes) {
    auto it = holds_.find(pointer);
    if (it == holds_.end()) return;
    const Ref<GameObject> target = it->second.target;
    // The hold goes before the callbacks run, so held() no longer reports the object while they
    // do; the copied Ref still names it.
    holds_.erase(it);
    if (!target) return;
    GameObject& o = *target.get();
    if (HudControl* control = o.getComponent<HudControl>()) control->release();
    fire(o, UiEventKind::PointerUp);
    // The HUD control and PointerUp are served wherever the pointer ends; a click needs it over
    // the same object.
    if (canvasTarget(at, nodes, nullptr) != &o) return;
    fire(o, UiEventKind::PointerClick);
    if (Button* button = o.getComponent<Button>()) button->click();
    if (Toggle* toggle = o.getComponent<Toggle>()) toggle->click();
}

const GameObject* CanvasPointer::held(std::int64_t pointer) const {
    auto it = holds_.find(pointer);
    return it == holds_.end() ? nullptr : it->second.target.get();
}

}  // namespace offroad
