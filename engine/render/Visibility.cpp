#include "engine/render/Visibility.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <unordered_set>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Runtime.h"

namespace offroad {

void Visibility::add(Renderer& renderer) {
    renderers_.emplace_back(renderer);
}

void Visibility::visibilityPass() {
    std::erase_if(renderers_, [](const Ref<Renderer>& r) { return !r; });
    Camera* camera = Camera::main(runtime_);
    const std::optional<Frustum> view =
        camera ? std::optional<Frustum>(camera->frustum()) : std::nullopt;
    // The objects in the order their first renderer came into view; the set only answers
    // "seen already?", which a scan of the list made quadratic once hundreds of small renderers
    // (mud stones on the tyres) were in view at once.
    std::vector<Ref<GameObject>> seen;
    std::unordered_set<const GameObject*> known;
    for (const Ref<Renderer>& ref : renderers_) {
        Renderer& renderer = *ref.get();
        renderer.visible_ =
            view && renderer.isActiveAndEnabled() && view->contains(renderer.bounds());
        if (!renderer.visible_) continue;
        GameObject& object = renderer.gameObject();
        if (known.insert(&object).second) seen.emplace_back(object);
    }
    for (const Ref<GameObject>& object : seen) {
        if (object) tellComponents(*object.get());
    }
}

void Visibility::tellComponents(GameObject& object) {
    // By index: a callback may add components to its own object.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        if (c.destroyed() || !c.isBehaviour() || !c.isActiveAndEnabled()) continue;
        runtime_.guarded(c, "onWillRenderObject", [&c] { c.onWillRenderObject(); });
    }
}

}  // namespace offroad
