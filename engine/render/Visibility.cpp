/*
 * Marks each registered renderer as visible or not, then notifies the objects in view. The two
 * stages are separate so that callbacks run when all flags are set and may add renderers without
 * disturbing the loop over renderers_.
 */
#include "engine/render/Visibility.h"

#include <algorithm>
#include <exception>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Runtime.h"

namespace offroad {

void Visibility::add(Renderer& renderer) {
    renderers_.emplace_back(renderer);
}

void Visibility::visibilityPass() {
    // Must come first, since the loop below dereferences each reference unchecked.
    std::erase_if(renderers_, [](const Ref<Renderer>& r) { return !r; });
    Camera* camera = Camera::main(runtime_);
    std::vector<Ref<GameObject>> seen;
    for (const Ref<Renderer>& ref : renderers_) {
        Renderer& renderer = *ref.get();
        renderer.visible_ =
            camera && renderer.isActiveAndEnabled() && camera->sees(renderer.bounds());
        if (!renderer.visible_) continue;
        GameObject& object = renderer.gameObject();
        // Keeps an object with several visible renderers from being told twice.
        if (std::find(seen.begin(), seen.end(), &object) == seen.end()) seen.emplace_back(object);
    }
    for (const Ref<GameObject>& object : seen) {
        // An earlier callback may have destroyed this object.
        if (object) tellComponents(*object.get());
    }
}

void Visibility::tellComponents(GameObject& object) {
    // By index: a callback may add components to its own object.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        // Tested just before each call, because a previous callback may have disabled or destroyed
        // the component.
        if (c.destroyed() || !c.isBehaviour() || !c.isActiveAndEnabled()) continue;
        runtime_.guarded(c, "onWillRenderObject", [&c] { c.onWillRenderObject(); });
    }
}

}  // namespace offroad
